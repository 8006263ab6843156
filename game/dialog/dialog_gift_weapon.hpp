#pragma once
// The gift-weapon offer: one still-locked weapon, a five-second countdown once the dialog has
// popped in, then the second ad network's rewarded interstitial; earning the reward unlocks and
// opens the weapon.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/run_value.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "game/core/actions.hpp"
#include "game/dialog/base/base_dialog.hpp"

namespace Varnexa {

// The offer the home view hands the gift dialog: one still-locked weapon.
class DialogGiftWeaponParam : public DialogParam {
public:
    std::string keyLock;  // the weapon's lock key
    std::string nameGun;  // its title
    engine::PictureRef iconGun;
    int32_t index = 0;  // its position in ConfigMgr::_recordsLockGun
};

class DialogGiftWeapon : public BaseDialog {
public:
    engine::Ref<engine::Button> _btnCancel;
    engine::Button* CloseButton() const override { return _btnCancel.Get(); }
    engine::Ref<engine::Text> _txtCount;     // the countdown
    engine::Ref<engine::Text> _txtTitleGun;  // the offered weapon's title
    engine::Ref<engine::Image> _imgGun;      // the offered weapon's icon
    std::string keyLock;                     // the offered weapon's lock key
    int32_t _indexRemove = -1;               // its position in ConfigMgr::_recordsLockGun

    // The second ad network's rewarded interstitial: calls `onComplete` only once the user has
    // earned the reward, and never when no ad is ready. Unset while the run has no such network:
    // then no ad is ever ready, which is logged as an error. Each run sets its own.
    static inline engine::RunValue<std::function<void(Action onComplete)>> showRewardedInterstitial;

    // Takes the offer of a DialogGiftWeaponParam and shows "5s". Any other record (or none) is
    // logged as an error naming this dialog and leaves no offer to earn.
    void OnSetup(std::shared_ptr<DialogParam> param) override;
    // Sends "reward_intertitials" {status: show_init} and starts the countdown.
    void OnShowComplete() override;
    // The reward was earned: removes the offered entry from ConfigMgr::_recordsLockGun and
    // publishes the lock key, on which the weapon's home button unlocks and opens it. A position
    // the list no longer has is logged as a warning and removes nothing.
    void OnCompleteEarn();

protected:
    // Binds the cancel button.
    void Start() override;

private:
    // 4s..0s a second each on game time, then the ad request and the close.
    engine::Routine OnCountDown();
    void OnCancel();
};

}  // namespace Varnexa
