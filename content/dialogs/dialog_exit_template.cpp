// Dialog/DialogExit: a prompt with one button that closes it (no code of the app opens it).
#include "content/dialogs/dialogs.hpp"
#include "content/ui_builder.hpp"
#include "game/dialog/base/dialog_manager.hpp"
#include "game/dialog/dialog_exit.hpp"

namespace content {

void BuildDialogExit(engine::GameObject& root) {
    auto& animation = DialogFrame(root, "Exit", {900, 700});
    engine::GameObject& panel = animation.gameObject();
    ui::AddText(ui::Rect(panel, "Message", {0, 40}, {760, 240}), "Leave the app?", 48);
    engine::Button& close =
        ui::AddButton(panel, "BtnClose", "Sprites/UI/button.svg", "Stay", {0, -220}, {460, 140});

    // The dialog component sits on the root, while its animation reference reaches down to the
    // panel, the part of the dialog that pops in and out.
    auto& dialog = root.AddComponent<Varnexa::DialogExit>();
    dialog.index = Varnexa::DialogIndex::DialogExit;
    dialog.baseDialogAnimation = engine::Ref<Varnexa::BaseDialogAnimation>(&animation);
    // The tap closes the dialog through the manager, by index, and ignores the dialog passed in,
    // so the index used here has to match the one set above. With no manager instance the tap does
    // nothing.
    close.onClick.AddPersistentListener<Varnexa::DialogExit>(
        engine::Ref<Varnexa::DialogExit>(&dialog), [](Varnexa::DialogExit&) {
            if (auto* dialogs = Varnexa::DialogManager::Instance())
                dialogs->HideDialog(Varnexa::DialogIndex::DialogExit);
        });
}

}  // namespace content
