// Dialog/DialogInfor: the weapon information panel and its close button.
#include "game/dialog/dialog_infor.hpp"
#include "content/dialogs/dialogs.hpp"
#include "content/ui_builder.hpp"

namespace content {

void BuildDialogInfor(engine::GameObject& root) {
    auto& animation = DialogFrame(root, "Information", {900, 1300});
    engine::GameObject& panel = animation.gameObject();
    engine::Button& exit =
        ui::AddButton(panel, "BtnExit", "Sprites/UI/close.svg", "", {-70, -70}, {100, 100});
    // With both anchors on the panel's top right corner, the offset {-70, -70} counts from there:
    // the 100-unit button keeps 20 units clear of both edges.
    auto* exitRect = exit.gameObject().GetComponent<engine::RectTransform>();
    exitRect->anchorMin = exitRect->anchorMax = {1, 1};

    // No listener is added here; the dialog only receives the button's reference.
    auto& dialog = root.AddComponent<Varnexa::DialogInfor>();
    dialog.index = Varnexa::DialogIndex::DialogInfor;
    dialog.baseDialogAnimation = engine::Ref<Varnexa::BaseDialogAnimation>(&animation);
    dialog._btnExit = engine::Ref<engine::Button>(&exit);
}

}  // namespace content
