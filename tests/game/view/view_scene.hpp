#pragma once
// The weapon scene plus the screens: a canvas with the view manager, the dialog manager with its
// floating notice, an ad manager whose rewarded ads are scripted, and the view templates.
#include <string>
#include <vector>

#include "content/content.hpp"
#include "content/ui_builder.hpp"
#include "engine/ui/canvas.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/dialog/base/dialog_manager.hpp"
#include "game/view/base/view_mgr.hpp"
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
        GameSettingMgr::ResetRunTimeValues();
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
    void TearDown() override {
        GameSettingMgr::ResetRunTimeValues();
        WeaponScene::TearDown();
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

}  // namespace Varnexa::testing
