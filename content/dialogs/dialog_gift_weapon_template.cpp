// Dialog/DialogGiftWeapon: the gift offer panel (the weapon's picture and title, the countdown)
// and its decline button. The offer asks for an interstitial before it pops in.
#include "content/dialogs/dialogs.hpp"
#include "content/ui_builder.hpp"
#include "game/dialog/dialog_gift_weapon.hpp"

namespace content {

void BuildDialogGiftWeapon(engine::GameObject& root) {
    auto& animation = DialogFrame(root, "Free gift", {900, 1100});
    animation.isShowInterWhenShow = true;
    engine::GameObject& panel = animation.gameObject();
    ui::AddImage(ui::Rect(panel, "Badge", {-330, 400}, {120, 120}), "Sprites/UI/gift.svg");
    engine::Image& gun = ui::AddImage(ui::Rect(panel, "ImgGun", {0, 170}, {700, 320}), "");
    gun.preserveAspect = true;
    engine::Text& title = ui::AddText(ui::Rect(panel, "TxtTitleGun", {0, -50}, {800, 100}), "", 56);
    engine::Text& count = ui::AddText(ui::Rect(panel, "TxtCount", {0, -200}, {400, 120}), "5s", 72);
    engine::Button& cancel =
        ui::AddButton(panel, "BtnCancel", "Sprites/UI/button.svg", "No, thanks", {0, -400}, {500, 140});

    auto& dialog = root.AddComponent<Varnexa::DialogGiftWeapon>();
    dialog.index = Varnexa::DialogIndex::DialogGiftWeapon;
    dialog.baseDialogAnimation = engine::Ref<Varnexa::BaseDialogAnimation>(&animation);
    dialog._btnCancel = engine::Ref<engine::Button>(&cancel);
    dialog._txtCount = engine::Ref<engine::Text>(&count);
    dialog._txtTitleGun = engine::Ref<engine::Text>(&title);
    dialog._imgGun = engine::Ref<engine::Image>(&gun);
}

}  // namespace content
