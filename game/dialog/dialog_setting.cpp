#include "game/dialog/dialog_setting.hpp"

#include "engine/core/game_object.hpp"
#include "engine/tween/tween.hpp"
#include "game/dialog/base/dialog_manager.hpp"
#include "game/manager/game_setting_mgr.hpp"
#include "game/manager/sound_mgr.hpp"

namespace Varnexa {

void DialogSetting::Start() {
    for (int row = 0; row < RowCount; ++row) {
        engine::Image* icon = Icon(static_cast<Row>(row));
        _restScale[static_cast<size_t>(row)] =
            icon ? icon->gameObject().localScale() : engine::Vector3::One();
    }
    if (_btnEffect) _btnEffect->onClick.AddListener([this] { OnToggle(Effect); });
    if (_btnFlash) _btnFlash->onClick.AddListener([this] { OnToggle(Flash); });
    if (_btnHaptic) _btnHaptic->onClick.AddListener([this] { OnToggle(Haptic); });
    if (_btnInfinity) _btnInfinity->onClick.AddListener([this] { OnToggle(Infinity); });
    if (_btnExit) _btnExit->onClick.AddListener([this] { OnExit(); });
}

void DialogSetting::OnSetup(std::shared_ptr<DialogParam>) {
    Refresh(Effect);
    Refresh(Flash);
    Refresh(Haptic);
    Refresh(Infinity);
}

void DialogSetting::OnToggle(Row row) {
    if (engine::Image* icon = Icon(row)) {
        engine::GameObject& object = icon->gameObject();
        engine::Tweens::Kill(object);
        object.SetLocalScale(_restScale[static_cast<size_t>(row)]);
        engine::Tweens::DOPunchScale(object, {1, 1, 1}, 0.15f, 10, 1);
    }
    Setting(row, !Setting(row));
    Refresh(row);
    if (SoundMgr* sound = SoundMgr::Instance()) sound->OnPlayClickSound();
}

void DialogSetting::OnExit() {
    if (DialogManager* dialogs = DialogManager::Instance()) dialogs->HideDialog(DialogIndex::DialogSetting);
    if (SoundMgr* sound = SoundMgr::Instance()) sound->OnPlayClickSound();
}

void DialogSetting::Refresh(Row row) {
    engine::Image* icon = Icon(row);
    if (!icon) return;
    bool on = Setting(row);
    const engine::PictureRef* picture = nullptr;
    switch (row) {
        case Effect:
            picture = on ? &_spriteEffectOn : &_spriteEffectOff;
            break;
        case Flash:
            picture = on ? &_spriteFlashOn : &_spriteFlashOff;
            break;
        case Haptic:
            picture = on ? &_spriteHapticOn : &_spriteHapticOff;
            break;
        case Infinity:
        case RowCount:
            picture = on ? &_spriteInfinityOn : &_spriteInfinityOff;
            break;
    }
    icon->sprite = picture->Path();
}

engine::Image* DialogSetting::Icon(Row row) const {
    switch (row) {
        case Effect:
            return _iconEffect.Get();
        case Flash:
            return _iconFlash.Get();
        case Haptic:
            return _iconHaptic.Get();
        case Infinity:
            return _iconInfinity.Get();
        case RowCount:
            break;
    }
    return nullptr;
}

bool DialogSetting::Setting(Row row) {
    switch (row) {
        case Effect:
            return GameSettingMgr::_Effect();
        case Flash:
            return GameSettingMgr::_Flash();
        case Haptic:
            return GameSettingMgr::_Vibrate();
        case Infinity:
        case RowCount:
            break;
    }
    return GameSettingMgr::_Infinity();
}

void DialogSetting::Setting(Row row, bool value) {
    switch (row) {
        case Effect:
            GameSettingMgr::_Effect(value);
            return;
        case Flash:
            GameSettingMgr::_Flash(value);
            return;
        case Haptic:
            GameSettingMgr::_Vibrate(value);
            return;
        case Infinity:
        case RowCount:
            break;
    }
    GameSettingMgr::_Infinity(value);
}

}  // namespace Varnexa
