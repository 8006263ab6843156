/*
 * Puts a skin on the weapon when its button is tapped, by way of a rewarded ad while the skin is
 * locked. Icon sets the picture and the storage key, Target the renderer to change, and IsLock the
 * state and the tap itself, so a button needs all three before it is of use. A granted reward
 * unlocks, stores and applies the skin in one callback.
 */
#include "game/view/skin_gun_button.hpp"

#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/data/refused_writes.hpp"
#include "game/dialog/base/dialog_manager.hpp"
#include "game/gameplay/weapon_action.hpp"

namespace Varnexa {

std::string PictureName(const engine::PictureRef& picture) {
    const std::string& path = picture.Path();
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    // Only the last dot counts, and not one at the very start: "a.b.svg" gives "a.b", while ".svg"
    // stays whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

void SkinGunButton::Icon(const engine::PictureRef& value) {
    _keySkin = PictureName(value);
    if (_img) _img->sprite = value.Path();
}

void SkinGunButton::IsLock(bool value) {
    if (_lock) _lock->SetActive(value);
    _locked = value;
    if (_btn) {
        // Buttons are reused from weapon to weapon. Without this, each further call would add a
        // listener and one tap would run OnClick several times.
        _btn->onClick.RemoveAllListeners();
        _btn->onClick.AddListener([this] { OnClick(); });
    }
}

void SkinGunButton::Apply() {
    engine::SpriteRenderer* target = _target.Get();
    if (!target || !_img) return;
    // A gun with a moving action shows the skin's layers on its frame and its part.
    if (auto* action = target->gameObject().GetComponent<WeaponAction>()) {
        action->OnPicture(engine::PictureRef(_img->sprite));
    } else {
        target->sprite = engine::PictureRef(_img->sprite);
    }
}

void SkinGunButton::OnClick() {
    if (!_locked) {
        Apply();
        return;
    }
    // The ad can outlast the button, so the callback checks a Ref before it touches anything.
    engine::Ref<SkinGunButton> self(this);
    auto success = [self] {
        SkinGunButton* button = self.Get();
        if (!button) return;
        engine::Log::Info(button->_keySkin);
        button->_locked = false;
        // The stored value does not matter to SkinColumn::Show, which asks only whether the key
        // exists.
        RefusedWrites::Report(engine::Prefs::SetString(button->_keySkin, "1"), button->_keySkin);
        if (button->_lock) button->_lock->SetActive(false);
        button->Apply();
    };
    // Captures nothing of the button, and also serves when there is no ad manager at all.
    auto fail = [] {
        DialogManager* dialogs = DialogManager::Instance();
        if (dialogs && dialogs->_txtFloating)
            dialogs->_txtFloating->OnSetup("Video reward not ready! Try Again");
    };
    if (AdMgr* ads = AdMgr::Instance()) {
        ads->OnRewardView(success, fail);
    } else {
        fail();
    }
}

}  // namespace Varnexa
