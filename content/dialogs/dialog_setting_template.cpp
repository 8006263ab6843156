// Dialog/DialogSetting: the settings panel, one row per stored setting (its name and a toggle
// button showing its on/off icon), and the close button.
#include "content/dialogs/dialogs.hpp"
#include "content/ui_builder.hpp"
#include "engine/core/log.hpp"
#include "game/dialog/dialog_setting.hpp"

#include <string>
#include <string_view>

namespace content {

namespace {

// How each of the dialog's rows looks, by row name: its label and the stem of its icons
// ("Sprites/UI/<icon>_on.svg" and "_off.svg").
struct RowLook {
    const char* name;
    const char* label;
    const char* icon;
};
const RowLook kRowLooks[] = {
    {"Effect", "Effects", "effect"},    {"Flash", "Flash", "flash"},
    {"Haptic", "Vibration", "vibrate"}, {"Infinity", "Infinite ammo", "infinity"},
    {"Sound", "Sound", "sound"},        {"ReduceFlash", "Reduce flashing", "calm"},
};

// A row without a look shows its name and the effects icon, and says so.
RowLook LookOf(const char* name) {
    for (const RowLook& look : kRowLooks) {
        if (std::string_view(look.name) == name) return look;
    }
    engine::Log::Error(std::string("The settings dialog has no label or icon for its row '") + name + "'");
    return {name, name, "effect"};
}

constexpr float kRowPitch = 180;

}  // namespace

// One row per entry of the dialog's row table, top to bottom, the panel as tall as they need: its
// label on the left and its icon button "Btn<name>" on the right.
void BuildDialogSetting(engine::GameObject& root) {
    using Varnexa::DialogSetting;
    const auto rows = DialogSetting::Rows();
    float count = static_cast<float>(rows.size());
    auto& animation = DialogFrame(root, "Settings", {900, 380 + kRowPitch * count});
    engine::GameObject& panel = animation.gameObject();
    engine::Button& exit =
        ui::AddButton(panel, "BtnExit", "Sprites/UI/close.svg", "", {-70, -70}, {100, 100});
    auto* exitRect = exit.gameObject().GetComponent<engine::RectTransform>();
    exitRect->SetAnchors({1, 1}, {1, 1});

    auto& dialog = root.AddComponent<DialogSetting>();
    dialog.index = Varnexa::DialogIndex::DialogSetting;
    dialog.baseDialogAnimation = engine::Ref<Varnexa::BaseDialogAnimation>(&animation);
    dialog._btnExit = engine::Ref<engine::Button>(&exit);
    for (size_t i = 0; i < rows.size(); ++i) {
        const DialogSetting::Row& row = rows[i];
        const RowLook look = LookOf(row.name);
        std::string sprite = std::string("Sprites/UI/") + look.icon;
        float y = kRowPitch * ((count - 1) / 2 - static_cast<float>(i)) - 10;
        engine::GameObject& line = ui::Rect(panel, std::string("Row") + row.name, {0, y}, {760, 150});
        ui::AddText(ui::Rect(line, "Label", {-130, 0}, {480, 150}), look.label, 52,
                    engine::TextAnchor::MiddleLeft);
        engine::Button& button =
            ui::AddButton(line, std::string("Btn") + row.name, sprite + "_on.svg", "", {270, 0}, {140, 140});
        dialog.*row.spriteOn = engine::PictureRef(sprite + "_on.svg");
        dialog.*row.spriteOff = engine::PictureRef(sprite + "_off.svg");
        dialog.*row.button = engine::Ref<engine::Button>(&button);
        dialog.*row.icon = engine::Ref<engine::Image>(button.gameObject().GetComponent<engine::Image>());
    }
}

}  // namespace content
