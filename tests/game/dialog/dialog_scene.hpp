#pragma once
// The screens scene for dialog tests: the weapon table loaded, the click sound, the home view
// shown, analytics events sent straight to the service recorded, and the gift's rewarded
// interstitial scripted.
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/time.hpp"
#include "game/analytics/analytics_service.hpp"
#include "game/dialog/dialog_gift_weapon.hpp"
#include "game/sound/sound_mgr.hpp"
#include "game/tables/config_mgr.hpp"
#include "tests/game/view/view_scene.hpp"

namespace Varnexa::testing {

class DialogScene : public ViewScene {
protected:
    ConfigMgr* config = nullptr;
    std::vector<std::string> analytics;  // "<event>:<key>=<value>,..."

    void SetUp() override {
        ViewScene::SetUp();
        auto& sounds = world.CreateObject("SoundMgr").AddComponent<SoundMgr>();
        sounds._audio_ButtonsClick = engine::AudioClip::Load("Sounds/button_click.wav");
        config = &ShowHome();
        AnalyticsService::logEvent = [this](const std::string& name, const AnalyticsService::Params& params) {
            std::string line = name + ":";
            for (const auto& [k, v] : params) line += k + "=" + v + ",";
            analytics.push_back(line);
        };
        DialogGiftWeapon::showRewardedInterstitial = nullptr;
    }

    template <typename D>
    D& Dialog(DialogIndex index) {
        auto* dialog = dynamic_cast<D*>(dialogs->dicDialog.at(index).Get());
        EXPECT_NE(dialog, nullptr) << ToString(index);
        return *dialog;
    }
    // The phases of `name`'s dialog events, in order.
    std::vector<std::string> Phases(const std::string& name) const {
        std::vector<std::string> phases;
        for (const auto& e : Events("dialog")) {
            if (e["name"] == name) phases.push_back(e["phase"]);
        }
        return phases;
    }
    size_t Clicks() const { return SoundFrames("button_click").size(); }
};

}  // namespace Varnexa::testing
