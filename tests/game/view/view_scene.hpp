#pragma once
// The weapon scene plus the screens: a canvas with the view manager, the dialog manager with its
// floating notice, an ad manager whose rewarded ads are scripted, and the view templates; the
// home list shown on request.
#include <memory>
#include <string>
#include <vector>

#include "content/content.hpp"
#include "content/ui_builder.hpp"
#include "engine/ui/canvas.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/dialog/base/dialog_manager.hpp"
#include "game/tables/config_mgr.hpp"
#include "game/view/base/view_mgr.hpp"
#include "game/view/play_view.hpp"
#include "game/view/play_view_param.hpp"
#include "tests/game/gameplay/weapon_scene.hpp"

namespace Varnexa::testing {

// Counts the requests; a rewarded ad is earned when `rewardEarned`, else it fails at once.
class ScriptedAdMgr : public AdMgr {
public:
    bool rewardEarned = false;
    // While set, interstitials stay up: their completions wait in `shownInterstitials`.
    bool holdInterstitials = false;
    std::vector<Action> shownInterstitials;
    int interstitials = 0;
    int rewarded = 0;
    void OnInterstitialView(Action onShowAdCompleted) override {
        ++interstitials;
        if (holdInterstitials) {
            shownInterstitials.push_back(std::move(onShowAdCompleted));
            return;
        }
        AdMgr::OnInterstitialView(std::move(onShowAdCompleted));
    }
    void OnRewardView(Action onRewardSuccess, Action onRewardFail) override {
        ++rewarded;
        if (rewardEarned) {
            if (onRewardSuccess) onRewardSuccess();
        } else {
            AdMgr::OnRewardView(std::move(onRewardSuccess), std::move(onRewardFail));
        }
    }
};

class ViewScene : public WeaponScene {
protected:
    ViewMgr* views = nullptr;
    DialogManager* dialogs = nullptr;
    ScriptedAdMgr* ads = nullptr;
    DialogFloatingText* notice = nullptr;

    void SetUp() override {
        WeaponScene::SetUp();
        content::RegisterTemplates();
        engine::GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        engine::GameObject& viewParent = content::ui::Stretched(canvas, "Views");
        engine::GameObject& dialogParent = content::ui::Stretched(canvas, "Dialogs");
        engine::GameObject& floating = content::ui::Rect(canvas, "FloatingText");
        notice = &floating.AddComponent<DialogFloatingText>();
        notice->_txt_MessageShow = engine::Ref<engine::Text>(&content::ui::AddText(floating, "", 40));
        engine::GameObject& managers = world.CreateObject("Managers");
        views = &managers.AddComponent<ViewMgr>();
        views->anchorView = engine::Ref<engine::GameObject>(&viewParent);
        dialogs = &managers.AddComponent<DialogManager>();
        dialogs->anchorView = engine::Ref<engine::GameObject>(&dialogParent);
        dialogs->_txtFloating = engine::Ref<DialogFloatingText>(notice);
        ads = &managers.AddComponent<ScriptedAdMgr>();
    }
    // Loads the weapon table and shows the home list, as start-up leaves the screens.
    ConfigMgr& ShowHome() {
        ConfigMgr& config = world.CreateObject("Config").AddComponent<ConfigMgr>();
        config.directory = "Config";
        config.OnInit(nullptr);
        views->OnInit();
        Frames(20);
        EXPECT_NE(config._ConfigMiniGame(), nullptr);
        views->SwitchView(ViewIndex::StartView);
        Frames(20);
        return config;
    }
    // Active objects among `parent`'s children.
    static int ActiveChildren(const engine::GameObject& parent) {
        int n = 0;
        for (const engine::GameObject* child : parent.children()) n += child->activeSelf() ? 1 : 0;
        return n;
    }
    int TopicCount(const std::string& name) const {
        int n = 0;
        for (const auto& e : Events("topic")) n += e["name"] == name ? 1 : 0;
        return n;
    }
};

// The screens with the views set up, for tests of the weapon screen: opens it and leaves it as a
// player does.
class PlayViewScene : public ViewScene {
protected:
    PlayView* view = nullptr;

    void SetUp() override {
        ViewScene::SetUp();
        views->OnInit();
        Frames(20);
    }
    // Opens the weapon screen with `param` (its weapon template already loaded) and lets it fade in.
    PlayView& Open(std::shared_ptr<PlayViewParam> param) {
        views->SwitchView(ViewIndex::PlayView, std::move(param));
        Frames(20);
        view = dynamic_cast<PlayView*>(views->dictionary_View.at(ViewIndex::PlayView).Get());
        EXPECT_NE(view, nullptr);
        return *view;
    }
    // Leaves the screen for the home list by its back button.
    void Back() {
        view->_btnBack->onClick.Invoke();
        Frames(20);
    }
};

}  // namespace Varnexa::testing
