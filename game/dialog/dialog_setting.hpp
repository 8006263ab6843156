#pragma once
// The settings dialog: a toggle button per stored setting (effects, camera flash, vibration,
// infinite ammunition, sound, reduced flashing), listed in one row table, and a close button. It keeps no
// state: the stored settings are the truth, and the icons are redrawn from them at every show and after every
// tap.
#include <memory>
#include <span>
#include <vector>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "game/dialog/base/base_dialog.hpp"

namespace Varnexa {

class DialogSetting : public BaseDialog {
public:
    engine::PictureRef _spriteHapticOn;
    engine::PictureRef _spriteHapticOff;
    engine::PictureRef _spriteInfinityOn;
    engine::PictureRef _spriteInfinityOff;
    engine::PictureRef _spriteFlashOn;
    engine::PictureRef _spriteFlashOff;
    engine::PictureRef _spriteEffectOn;
    engine::PictureRef _spriteEffectOff;
    engine::Ref<engine::Image> _iconHaptic;
    engine::Ref<engine::Image> _iconInfinity;
    engine::Ref<engine::Image> _iconFlash;
    engine::Ref<engine::Image> _iconEffect;
    engine::Ref<engine::Button> _btnHaptic;
    engine::Ref<engine::Button> _btnInfinity;
    engine::Ref<engine::Button> _btnFlash;
    engine::Ref<engine::Button> _btnEffect;
    engine::Ref<engine::Button> _btnExit;
    engine::Button* CloseButton() const override { return _btnExit.Get(); }
    engine::PictureRef _spriteSoundOn;
    engine::PictureRef _spriteSoundOff;
    engine::Ref<engine::Image> _iconSound;
    engine::Ref<engine::Button> _btnSound;
    engine::PictureRef _spriteReduceFlashOn;
    engine::PictureRef _spriteReduceFlashOff;
    engine::Ref<engine::Image> _iconReduceFlash;
    engine::Ref<engine::Button> _btnReduceFlash;

    // One setting's row: the fields it is shown with and the stored setting it toggles.
    struct Row {
        // "Effect": the template's row is "Row<name>" and its button "Btn<name>".
        const char* name;
        engine::PictureRef DialogSetting::*spriteOn;
        engine::PictureRef DialogSetting::*spriteOff;
        engine::Ref<engine::Image> DialogSetting::*icon;
        engine::Ref<engine::Button> DialogSetting::*button;
        bool (*stored)();
        void (*store)(bool);
    };
    // The rows, top to bottom. A new setting is one line here and its fields above.
    static std::span<const Row> Rows();

    // Redraws every row's icon from the stored settings; `param` is not read.
    void OnSetup(std::shared_ptr<DialogParam> param) override;

protected:
    // Binds the toggles and the close button, and notes each icon's rest scale.
    void Start() override;

private:
    // Punches the row's icon, stores the negated setting, redraws the icon, clicks.
    void OnToggle(size_t row);
    void OnExit();
    void Refresh(const Row& row);

    // The icons' scales at rest, by row: a punch cut short by the next tap would otherwise leave
    // its icon at whatever size it had reached, and the new punch would settle there.
    std::vector<engine::Vector3> _restScale;
};

}  // namespace Varnexa
