/*
 * Takes a home list row from tap to opened weapon. A tap goes through an ad first, rewarded while
 * `reward` is set and interstitial otherwise, and a successful ad callback ends in OnPlay; the
 * gift topic reaches OnPlay too, with no tap or ad here. OnPlay checks the current view again
 * because time may pass between tap and callback, then records the opening, switches the view and
 * notifies observers. Set KeyLock before calling Reward(true), which uses it both to look up the
 * unlock and to subscribe.
 */
#include "game/view/mini_game_button.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/time.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/analytics/config_param_play_mini_game.hpp"
#include "game/core/game_events_config.hpp"
#include "game/data/data_api_controller.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "game/dialog/base/dialog_manager.hpp"
#include "game/sound/sound_mgr.hpp"
#include "game/tables/config_mgr.hpp"
#include "game/view/base/view_mgr.hpp"
#include "game/view/play_view_param.hpp"

namespace Varnexa {

using Base::DesignPattern::GameEventsConfig;
using Base::DesignPattern::Observer;

namespace {
void PlayClick() {
    if (SoundMgr* sound = SoundMgr::Instance()) sound->OnPlayClickSound();
}

// The home list takes a weapon only while it is the current view: once a switch to a weapon
// has begun, the list fading out (or an opening still waiting behind an ad) takes no other.
bool HomeListIsCurrent() {
    ViewMgr* views = ViewMgr::Instance();
    return views && views->IsView(ViewIndex::StartView);
}
}  // namespace

void MiniGameButton::Reward(bool value) {
    if (!value) return;
    DataAPIController* data = DataAPIController::Instance();
    // A weapon already among the stored unlocks leaves `reward` as it was, false at first, so its
    // taps take the interstitial path. With no data controller the weapon counts as locked.
    if (data && data->IsActiveGunWithName(KeyLock)) return;
    ShowLocked(true);
    reward = true;
    if (Observer* bus = Observer::Instance()) {
        bus->AddObserver(KeyLock, Observer::CallBackObsever::Of(this, &MiniGameButton::OnKeyLockChange));
    }
}

void MiniGameButton::Bullet(int32_t value) {
    bullet = value;
    if (_txtBullet) _txtBullet->text = std::to_string(value) + (value == 1 ? " round" : " rounds");
}

void MiniGameButton::Title(const std::string& value) {
    if (_txtTitle) _txtTitle->text = value;
}

void MiniGameButton::Icon(const engine::PictureRef& value) {
    if (_imgIcon) _imgIcon->sprite = value.Path();
}

void MiniGameButton::Start() {
    if (_btnMiniGame) _btnMiniGame->onClick.AddListener([this] { OnClickMiniGame(); });
}

void MiniGameButton::OnClickMiniGame() {
    if (!HomeListIsCurrent()) return;
    GameSettingMgr::NameMiniGame(_txtTitle ? _txtTitle->text : std::string());
    PlayClick();
    AdMgr* ads = AdMgr::Instance();
    // The ad may finish after this row is gone, so the callbacks hold a Ref and check it instead
    // of capturing `this`.
    engine::Ref<MiniGameButton> self(this);
    if (reward) {
        auto success = [self] {
            MiniGameButton* button = self.Get();
            if (!button) return;
            // The unlock is stored before OnPlay, which may return without opening anything; the
            // reward earned is kept even then.
            button->Unlock();
            button->OnRemoveLockConfig();
            button->OnPlay();
        };
        auto fail = [] {
            DialogManager* dialogs = DialogManager::Instance();
            if (dialogs && dialogs->_txtFloating) {
                dialogs->_txtFloating->OnSetup("Reward video not ready. Try again later!");
            }
        };
        if (ads) {
            ads->OnRewardView(success, fail);
        } else {
            // With no AdMgr a locked weapon is treated as if its ad had failed and stays locked,
            // while an unlocked one, further down, opens straight away.
            fail();
        }
        return;
    }
    auto play = [self] {
        if (MiniGameButton* button = self.Get()) button->OnPlay();
    };
    if (ads) {
        ads->OnInterstitialView(play);
    } else {
        play();
    }
}

void MiniGameButton::Unlock() {
    reward = false;
    if (DataAPIController* data = DataAPIController::Instance()) {
        // The setter takes the whole list, so the key is added to a copy of the stored one and
        // written back.
        std::vector<std::string> active = data->GunNameActive();
        active.push_back(KeyLock);
        data->GunNameActive(active);
    }
    ShowLocked(false);
}

void MiniGameButton::ShowLocked(bool locked) {
    if (_lock) _lock->SetActive(locked);
    if (_imgIcon) _imgIcon->color = locked ? _lockedTint : engine::Color::White();
}

void MiniGameButton::OnKeyLockChange(Base::DesignPattern::ObserverParam*) {
    Unlock();
    GameSettingMgr::NameMiniGame(_txtTitle ? _txtTitle->text : std::string());
    OnPlay();
}

void MiniGameButton::OnRemoveLockConfig() {
    ConfigMgr* config = ConfigMgr::Instance();
    if (!config) return;
    auto& locked = config->_recordsLockGun;
    auto it = std::find_if(locked.begin(), locked.end(), [this](const ConfigMiniGameRecord* record) {
        return LockKey(*record) == KeyLock;
    });
    if (it != locked.end()) locked.erase(it);
}

void MiniGameButton::OnPlay() {
    ViewMgr* views = ViewMgr::Instance();
    if (!views) throw std::logic_error("MiniGameButton: no ViewMgr to open the weapon '" + KeyLock + "' in");
    if (!views->IsView(ViewIndex::StartView)) return;  // another weapon is already opening
    // The weapon opened is the one reported, whatever row was tapped since.
    GameSettingMgr::NameMiniGame(_txtTitle ? _txtTitle->text : std::string());
    // Counted only past the view check, so a tap that opens nothing adds no opening.
    GameSettingMgr::NumChangeGun(GameSettingMgr::NumChangeGun() + 1);
    GameSettingMgr::TimePlayMiniGame(static_cast<float>(engine::Time::time()));

    ConfigParamPlayMiniGame played;
    played.nameGame = GameSettingMgr::NameMiniGame().value_or("");
    // "Laser Gun" is reported as "Laser_Gun"; the stored name keeps its space.
    std::replace(played.nameGame.begin(), played.nameGame.end(), ' ', '_');

    auto param = std::make_shared<PlayViewParam>();
    param->numberBullet = bullet;
    param->_prefabs = _prefabs;
    if (_imgIcon) param->iconGun = engine::PictureRef(_imgIcon->sprite);
    param->_flash = _flash;
    if (LSTOption) param->_skin = LSTOption;

    views->SwitchView(ViewIndex::PlayView, param);
    // `played` lives on this call's stack, so observers may use the pointer only until Notify
    // returns.
    if (Observer* bus = Observer::Instance()) bus->Notify(GameEventsConfig::OnPlayMiniGame, &played);
}

}  // namespace Varnexa
