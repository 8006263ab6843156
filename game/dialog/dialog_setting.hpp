#pragma once
// The settings dialog: four toggle buttons over the stored settings (effects, camera flash,
// vibration, infinite ammunition) and a close button. It keeps no state: the stored settings are
// the truth, and the icons are redrawn from them at every show and after every tap.
#include <array>
#include <memory>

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

    // Redraws the four icons from the stored settings; `param` is not read.
    void OnSetup(std::shared_ptr<DialogParam> param) override;

protected:
    // Binds the four toggles and the close button, and notes each icon's rest scale.
    void Start() override;

private:
    enum Row { Effect, Flash, Haptic, Infinity, RowCount };

    // Punches the row's icon, stores the negated setting, redraws the icon, clicks.
    void OnToggle(Row row);
    void OnExit();
    void Refresh(Row row);
    engine::Image* Icon(Row row) const;
    static bool Setting(Row row);
    static void Setting(Row row, bool value);

    // The icons' scales at rest: a punch cut short by the next tap would otherwise leave its icon
    // at whatever size it had reached, and the new punch would settle there.
    std::array<engine::Vector3, RowCount> _restScale{};
};

}  // namespace Varnexa
