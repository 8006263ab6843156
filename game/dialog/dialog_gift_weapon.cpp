/*
 * Offers a weapon, counts down, and then asks for a rewarded interstitial whose reward unlocks
 * that weapon. OnSetup stores the offer's list position and key, and OnShowComplete starts the
 * countdown, at whose end the ad is requested and the dialog hidden. Cancelling stops the
 * countdown and hides the dialog. When the reward is earned, OnCompleteEarn takes the weapon off
 * ConfigMgr's locked list and notifies the Observer with its key.
 */
#include "game/dialog/dialog_gift_weapon.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "game/analytics/analytics_service.hpp"
#include "game/core/observer.hpp"
#include "game/dialog/base/dialog_manager.hpp"
#include "game/tables/config_mgr.hpp"

namespace Varnexa {

namespace {

constexpr const char* kRewardEvent = "reward_intertitials";

void HideGift() {
    if (DialogManager* dialogs = DialogManager::Instance())
        dialogs->HideDialog(DialogIndex::DialogGiftWeapon);
}

}  // namespace

void DialogGiftWeapon::Start() {
    if (_btnCancel) _btnCancel->onClick.AddListener([this] { OnCancel(); });
}

void DialogGiftWeapon::OnCancel() {
    // Stopped first, so that a cancelled offer does not go on to the ad.
    StopAllCoroutines();
    HideGift();
}

void DialogGiftWeapon::OnSetup(std::shared_ptr<DialogParam> param) {
    auto* offer = dynamic_cast<DialogGiftWeaponParam*>(param.get());
    if (!offer) {
        engine::Log::Error(
            std::string("DialogGiftWeapon.OnSetup: ") +
            (param ? "the record is not a DialogGiftWeaponParam" : "no DialogGiftWeaponParam given") +
            "; nothing is offered");
    }
    // Used when no fitting record came: it overwrites what the previous offer left, and its index
    // of -1 fails the range check in OnCompleteEarn, so no weapon is removed.
    static const DialogGiftWeaponParam none = [] {
        DialogGiftWeaponParam p;
        p.index = -1;
        return p;
    }();
    const DialogGiftWeaponParam& taken = offer ? *offer : none;
    if (_txtTitleGun) _txtTitleGun->text = taken.nameGun;
    if (_imgGun) _imgGun->sprite = taken.iconGun.Path();
    _indexRemove = taken.index;
    keyLock = taken.keyLock;
    if (_txtCount) _txtCount->text = "5s";
}

void DialogGiftWeapon::OnShowComplete() {
    AnalyticsService::LogEvent(kRewardEvent, {{"status", "show_init"}});
    StartCoroutine(OnCountDown());
}

engine::Routine DialogGiftWeapon::OnCountDown() {
    if (_txtCount) _txtCount->text = "5s";
    // t runs 4, 3, 2, 1, 0 with a one-second wait after each, five seconds in all. The exit test
    // follows the wait, so "0s" also stays up for its second.
    for (int t = 4;; --t) {
        if (_txtCount) _txtCount->text = std::to_string(t) + "s";
        co_await engine::WaitForSeconds(1);
        if (t <= 0) break;
    }
    AnalyticsService::LogEvent(kRewardEvent, {{"status", "show_start"}});
    // The reward may arrive after this dialog is gone; the Ref then makes it do nothing.
    engine::Ref<DialogGiftWeapon> self(this);
    Action earned = [self] {
        if (DialogGiftWeapon* dialog = self.Get()) dialog->OnCompleteEarn();
    };
    // With no ad function set, the offer ends here: the error is logged, the dialog closes and
    // nothing is unlocked.
    if (const auto& show = showRewardedInterstitial.get()) {
        show(std::move(earned));
    } else {
        engine::Log::Error("Rewarded interstitial ad is not ready yet.");
    }
    // Does not wait for the reward, so OnCompleteEarn may run on a dialog already hidden;
    // _indexRemove and keyLock must survive the hiding.
    HideGift();
}

void DialogGiftWeapon::OnCompleteEarn() {
    if (ConfigMgr* config = ConfigMgr::Instance()) {
        auto& locked = config->_recordsLockGun;
        // This is a position, not an identifier: it names the offered weapon only while the
        // entries before it stay as they were when the offer was made.
        if (_indexRemove >= 0 && static_cast<size_t>(_indexRemove) < locked.size()) {
            locked.erase(locked.begin() + _indexRemove);
        } else {
            engine::Log::Warning("DialogGiftWeapon.OnCompleteEarn: position " + std::to_string(_indexRemove) +
                                 " is not in the locked list of " + std::to_string(locked.size()) +
                                 " weapons; none removed");
        }
    }
    if (keyLock.empty()) return;  // no offer was taken
    // Sent after the removal, so a listener that reads the locked list no longer finds the weapon
    // there.
    if (auto* bus = Base::DesignPattern::Observer::Instance()) bus->Notify(keyLock);
}

}  // namespace Varnexa
