// Dialog/DialogGiftWeapon: the gift offer panel and its decline button. The offer asks for an
// interstitial before it pops in.
#include "game/dialog/dialog_gift_weapon.hpp"
#include "content/dialogs/dialogs.hpp"
#include "content/ui_builder.hpp"

namespace content {

void BuildDialogGiftWeapon(engine::GameObject& root) {
    auto& animation = DialogFrame(root, "Free gift", {900, 1100});
    animation.isShowInterWhenShow = true;
    engine::GameObject& panel = animation.gameObject();
    ui::AddImage(ui::Rect(panel, "Icon", {0, 80}, {300, 300}), "Sprites/UI/gift.svg");
    engine::Button& cancel =
        ui::AddButton(panel, "BtnCancel", "Sprites/UI/button.svg", "No, thanks", {0, -400}, {500, 140});

    auto& dialog = root.AddComponent<Varnexa::DialogGiftWeapon>();
    dialog.index = Varnexa::DialogIndex::DialogGiftWeapon;
    dialog.baseDialogAnimation = engine::Ref<Varnexa::BaseDialogAnimation>(&animation);
    dialog._btnCancel = engine::Ref<engine::Button>(&cancel);
}

}  // namespace content
