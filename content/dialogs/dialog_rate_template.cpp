// Dialog/DialogRate: a prompt with one button that closes it (no code of the app opens it).
#include "content/dialogs/dialogs.hpp"
#include "content/ui_builder.hpp"
#include "game/dialog/base/dialog_manager.hpp"
#include "game/dialog/dialog_rate.hpp"

namespace content {

void BuildDialogRate(engine::GameObject& root) {
    auto& animation = DialogFrame(root, "Rate us", {900, 700});
    engine::GameObject& panel = animation.gameObject();
    // The message spans -80 to 160 around the panel's centre and the button -290 to -150, leaving
    // 70 units between them and 60 below the button.
    ui::AddText(ui::Rect(panel, "Message", {0, 40}, {760, 240}), "Enjoying the app? Rate it in the store.",
                48);
    engine::Button& close =
        ui::AddButton(panel, "BtnClose", "Sprites/UI/button.svg", "Later", {0, -220}, {460, 140});

    auto& dialog = root.AddComponent<Varnexa::DialogRate>();
    dialog.index = Varnexa::DialogIndex::DialogRate;
    dialog.baseDialogAnimation = engine::Ref<Varnexa::BaseDialogAnimation>(&animation);
    close.onClick.AddPersistentListener<Varnexa::DialogRate>(
        engine::Ref<Varnexa::DialogRate>(&dialog), [](Varnexa::DialogRate&) {
            // The manager is looked up at each tap, not while the template is built, so building
            // needs no manager; if there is none at the tap, nothing happens.
            if (auto* dialogs = Varnexa::DialogManager::Instance())
                dialogs->HideDialog(Varnexa::DialogIndex::DialogRate);
        });
}

}  // namespace content
