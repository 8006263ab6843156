/*
 * Shows each stored setting as an icon and flips it when its button is tapped. The row table ties
 * a setting's widgets to its getter and setter, so Start, OnSetup and OnToggle all work by row.
 * Start has to run before a toggle, since it fills the rest scales that OnToggle indexes.
 */
#include "game/dialog/dialog_setting.hpp"

#include "engine/core/game_object.hpp"
#include "engine/tween/tween.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "game/dialog/base/dialog_manager.hpp"
#include "game/sound/sound_mgr.hpp"

namespace Varnexa {

namespace {

using D = DialogSetting;
using S = GameSettingMgr;

// The setting's function is named twice because it is overloaded: the field types pick the getter
// for `stored` and the setter for `store`.
const DialogSetting::Row kRows[] = {
    {"Effect", &D::_spriteEffectOn, &D::_spriteEffectOff, &D::_iconEffect, &D::_btnEffect, S::_Effect,
     S::_Effect},
    {"Flash", &D::_spriteFlashOn, &D::_spriteFlashOff, &D::_iconFlash, &D::_btnFlash, S::_Flash, S::_Flash},
    {"Haptic", &D::_spriteHapticOn, &D::_spriteHapticOff, &D::_iconHaptic, &D::_btnHaptic, S::_Vibrate,
     S::_Vibrate},
    {"Infinity", &D::_spriteInfinityOn, &D::_spriteInfinityOff, &D::_iconInfinity, &D::_btnInfinity,
     S::_Infinity, S::_Infinity},
    {"Sound", &D::_spriteSoundOn, &D::_spriteSoundOff, &D::_iconSound, &D::_btnSound, S::_Sound, S::_Sound},
    {"ReduceFlash", &D::_spriteReduceFlashOn, &D::_spriteReduceFlashOff, &D::_iconReduceFlash,
     &D::_btnReduceFlash, S::_ReduceFlash, S::_ReduceFlash},
};

}  // namespace

std::span<const DialogSetting::Row> DialogSetting::Rows() {
    return kRows;
}

void DialogSetting::Start() {
    _restScale.clear();
    for (size_t i = 0; i < Rows().size(); ++i) {
        const Row& row = Rows()[i];
        engine::Image* icon = (this->*row.icon).Get();
        // A row without an icon still gets an entry, so that _restScale[i] stays matched to row i.
        _restScale.push_back(icon ? icon->gameObject().localScale() : engine::Vector3::One());
        if (engine::Button* button = (this->*row.button).Get())
            button->onClick.AddListener([this, i] { OnToggle(i); });
    }
    if (_btnExit) _btnExit->onClick.AddListener([this] { OnExit(); });
}

void DialogSetting::OnSetup(std::shared_ptr<DialogParam>) {
    for (const Row& row : Rows()) Refresh(row);
}

void DialogSetting::OnToggle(size_t index) {
    const Row& row = Rows()[index];
    if (engine::Image* icon = (this->*row.icon).Get()) {
        engine::GameObject& object = icon->gameObject();
        // The order matters: a running punch is stopped before the scale is reset, and the new one
        // starts from the reset size.
        engine::Tweens::Kill(object);
        object.SetLocalScale(_restScale[index]);
        engine::Tweens::DOPunchScale(object, {1, 1, 1}, 0.15f, 10, 1);
    }
    row.store(!row.stored());
    // Refresh reads the setting back, so it has to follow the store; before it, the icon would
    // show the old state.
    Refresh(row);
    if (SoundMgr* sound = SoundMgr::Instance()) sound->OnPlayClickSound();
}

void DialogSetting::OnExit() {
    if (DialogManager* dialogs = DialogManager::Instance()) dialogs->HideDialog(DialogIndex::DialogSetting);
    if (SoundMgr* sound = SoundMgr::Instance()) sound->OnPlayClickSound();
}

void DialogSetting::Refresh(const Row& row) {
    engine::Image* icon = (this->*row.icon).Get();
    if (!icon) return;
    icon->sprite = (this->*(row.stored() ? row.spriteOn : row.spriteOff)).Path();
}

}  // namespace Varnexa
