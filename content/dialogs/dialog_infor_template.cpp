// Dialog/DialogInfor: the weapon information panel (title, picture, four facts under their
// headings) and its close button.
#include "content/dialogs/dialogs.hpp"
#include "content/ui_builder.hpp"
#include "game/dialog/dialog_infor.hpp"

namespace content {

namespace {

// A fact's line: its heading on the left and the text "Txt<name>" the dialog fills on the right.
engine::Ref<engine::Text> AddFact(engine::GameObject& panel, const std::string& name, const char* heading,
                                  float y) {
    // The two halves meet in the middle of the 800-unit row: the heading covers -400 to 0 and the
    // value 0 to 400, so a longer row needs both boxes changed.
    engine::GameObject& row = ui::Rect(panel, "Row" + name, {0, y}, {800, 90});
    ui::AddText(ui::Rect(row, "Heading", {-200, 0}, {400, 90}), heading, 40, engine::TextAnchor::MiddleLeft);
    return engine::Ref<engine::Text>(&ui::AddText(ui::Rect(row, "Txt" + name, {200, 0}, {400, 90}), "", 40,
                                                  engine::TextAnchor::MiddleRight));
}

}  // namespace

void BuildDialogInfor(engine::GameObject& root) {
    auto& animation = DialogFrame(root, "Information", {900, 1300});
    engine::GameObject& panel = animation.gameObject();
    engine::Button& exit =
        ui::AddButton(panel, "BtnExit", "Sprites/UI/close.svg", "", {-70, -70}, {100, 100});
    auto* exitRect = exit.gameObject().GetComponent<engine::RectTransform>();
    // Moves the button's origin from the panel's centre to its top right corner, which the
    // negative offset above relies on.
    exitRect->SetAnchors({1, 1}, {1, 1});
    engine::Text& title = ui::AddText(ui::Rect(panel, "TitleGun", {0, 400}, {800, 100}), "", 56);
    engine::Image& icon = ui::AddImage(ui::Rect(panel, "Icon", {0, 160}, {700, 340}), "");
    // Weapon pictures of any proportions keep their shape inside the 700 x 340 box instead of
    // being stretched to fill it.
    icon.preserveAspect = true;

    auto& dialog = root.AddComponent<Varnexa::DialogInfor>();
    dialog.index = Varnexa::DialogIndex::DialogInfor;
    dialog.baseDialogAnimation = engine::Ref<Varnexa::BaseDialogAnimation>(&animation);
    dialog._btnExit = engine::Ref<engine::Button>(&exit);
    dialog._title = engine::Ref<engine::Text>(&title);
    dialog._icon = engine::Ref<engine::Image>(&icon);
    // Rows 90 units tall at steps of 100 leave gaps of 10. The first row's top is at -55, under
    // the picture's lower edge at -10, and the last row ends at -445, well above the panel's
    // bottom at -650.
    dialog._txtPlaceOfOrigin = AddFact(panel, "PlaceOfOrigin", "Place of origin", -100);
    dialog._txtInService = AddFact(panel, "InService", "In service", -200);
    dialog._txtDesigned = AddFact(panel, "Designed", "Designed", -300);
    dialog._txtLength = AddFact(panel, "Length", "Length", -400);
}

}  // namespace content
