// Dialog/DialogSetting: the settings panel and its close button.
#include "game/dialog/dialog_setting.hpp"
#include "content/dialogs/dialogs.hpp"
#include "content/ui_builder.hpp"

namespace content {

void BuildDialogSetting(engine::GameObject& root) {
    auto& animation = DialogFrame(root, "Settings", {900, 1100});
    engine::GameObject& panel = animation.gameObject();
    engine::Button& exit =
        ui::AddButton(panel, "BtnExit", "Sprites/UI/close.svg", "", {-70, -70}, {100, 100});
    auto* exitRect = exit.gameObject().GetComponent<engine::RectTransform>();
    exitRect->anchorMin = exitRect->anchorMax = {1, 1};

    auto& dialog = root.AddComponent<Varnexa::DialogSetting>();
    dialog.index = Varnexa::DialogIndex::DialogSetting;
    dialog.baseDialogAnimation = engine::Ref<Varnexa::BaseDialogAnimation>(&animation);
    dialog._btnExit = engine::Ref<engine::Button>(&exit);
}

}  // namespace content
