// Dialog/DialogSetting: the settings panel, one row per stored setting (its name and a toggle
// button showing its on/off icon), and the close button.
#include "game/dialog/dialog_setting.hpp"
#include "content/dialogs/dialogs.hpp"
#include "content/ui_builder.hpp"

#include <string>

namespace content {

namespace {

// What one row hands back for wiring: both references lead to components of the same button
// object.
struct ToggleRow {
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> icon;
};

// A setting's row on the panel: its label on the left and its icon button "Btn<name>" on the right.
ToggleRow AddToggleRow(engine::GameObject& panel, const std::string& name, const char* label,
                       const char* sprite, float y) {
    // The label covers -370 to 110 and the button 200 to 340, so both fit the 760-unit row with 90
    // units between them.
    engine::GameObject& row = ui::Rect(panel, "Row" + name, {0, y}, {760, 150});
    ui::AddText(ui::Rect(row, "Label", {-130, 0}, {480, 150}), label, 52, engine::TextAnchor::MiddleLeft);
    engine::Button& button = ui::AddButton(row, "Btn" + name, sprite, "", {270, 0}, {140, 140});
    // The icon is the button's own Image, not a child's, so changing its sprite changes the
    // button's face. This relies on AddButton having put an Image on that object.
    return {engine::Ref<engine::Button>(&button),
            engine::Ref<engine::Image>(button.gameObject().GetComponent<engine::Image>())};
}

}  // namespace

void BuildDialogSetting(engine::GameObject& root) {
    auto& animation = DialogFrame(root, "Settings", {900, 1100});
    engine::GameObject& panel = animation.gameObject();
    // Rows 150 units tall at steps of 180 leave gaps of 30, from 335 at the top to -355 at the
    // bottom. Each row starts with its on icon, since no stored setting is read here.
    ToggleRow effect = AddToggleRow(panel, "Effect", "Effects", "Sprites/UI/effect_on.svg", 260);
    ToggleRow flash = AddToggleRow(panel, "Flash", "Flash", "Sprites/UI/flash_on.svg", 80);
    ToggleRow haptic = AddToggleRow(panel, "Haptic", "Vibration", "Sprites/UI/vibrate_on.svg", -100);
    ToggleRow infinity = AddToggleRow(panel, "Infinity", "Infinite ammo", "Sprites/UI/infinity_on.svg", -280);
    engine::Button& exit =
        ui::AddButton(panel, "BtnExit", "Sprites/UI/close.svg", "", {-70, -70}, {100, 100});
    auto* exitRect = exit.gameObject().GetComponent<engine::RectTransform>();
    // Makes the offset count from the panel's top right corner instead of its centre.
    exitRect->anchorMin = exitRect->anchorMax = {1, 1};

    auto& dialog = root.AddComponent<Varnexa::DialogSetting>();
    dialog.index = Varnexa::DialogIndex::DialogSetting;
    dialog.baseDialogAnimation = engine::Ref<Varnexa::BaseDialogAnimation>(&animation);
    // The on paths repeat those given to AddToggleRow and have to change together with them, or a
    // row would start with a different picture from the one the dialog holds for on.
    dialog._spriteHapticOn = engine::PictureRef("Sprites/UI/vibrate_on.svg");
    dialog._spriteHapticOff = engine::PictureRef("Sprites/UI/vibrate_off.svg");
    dialog._spriteInfinityOn = engine::PictureRef("Sprites/UI/infinity_on.svg");
    dialog._spriteInfinityOff = engine::PictureRef("Sprites/UI/infinity_off.svg");
    dialog._spriteFlashOn = engine::PictureRef("Sprites/UI/flash_on.svg");
    dialog._spriteFlashOff = engine::PictureRef("Sprites/UI/flash_off.svg");
    dialog._spriteEffectOn = engine::PictureRef("Sprites/UI/effect_on.svg");
    dialog._spriteEffectOff = engine::PictureRef("Sprites/UI/effect_off.svg");
    // Icon and button of a setting must come from the same row; the fields share their types, so
    // the compiler would accept a mix-up.
    dialog._iconHaptic = haptic.icon;
    dialog._iconInfinity = infinity.icon;
    dialog._iconFlash = flash.icon;
    dialog._iconEffect = effect.icon;
    dialog._btnHaptic = haptic.button;
    dialog._btnInfinity = infinity.button;
    dialog._btnFlash = flash.button;
    dialog._btnEffect = effect.button;
    dialog._btnExit = engine::Ref<engine::Button>(&exit);
}

}  // namespace content
