/*
 * Builds the frame the dialogs share and registers their builders. A builder calls DialogFrame
 * first, then adds its widgets to the panel and its dialog component to the root.
 */
#include "content/dialogs/dialogs.hpp"

#include <string>

#include "content/ui_builder.hpp"
#include "engine/core/templates.hpp"
#include "game/dialog/base/dialog_index.hpp"

namespace content {

Varnexa::BaseDialogAnimation& DialogFrame(engine::GameObject& root, const char* title, engine::Vector2 size) {
    ui::StretchRoot(root);
    ui::AddImage(root, "", engine::Color(0, 0, 0, 0.6f));  // the backdrop also keeps taps off the view
    engine::GameObject& panel = ui::Rect(root, "BaseDialogAnimation", {0, 0}, size);
    ui::AddImage(panel, "Sprites/UI/panel.svg");
    engine::GameObject& heading = ui::Rect(panel, "Title", {0, -90}, {size.x - 200, 100});
    // Anchoring to the middle of the panel's top edge keeps the title's centre 90 units below that
    // edge at any panel height, 700 or 1300 alike.
    heading.GetComponent<engine::RectTransform>()->SetAnchorMin({0.5f, 1});
    heading.GetComponent<engine::RectTransform>()->SetAnchorMax({0.5f, 1});
    ui::AddText(heading, title, 64);
    return panel.AddComponent<Varnexa::BaseDialogAnimation>();
}

void RegisterDialogTemplates() {
    using Varnexa::DialogIndex;
    // Deriving the path from the index keeps the two in step: DialogIndex::DialogSetting gives
    // "Dialog/DialogSetting".
    auto path = [](DialogIndex index) { return "Dialog/" + std::string(ToString(index)); };
    engine::Templates::Register(path(DialogIndex::DialogSetting), BuildDialogSetting);
    engine::Templates::Register(path(DialogIndex::DialogRate), BuildDialogRate);
    engine::Templates::Register(path(DialogIndex::DialogInfor), BuildDialogInfor);
    engine::Templates::Register(path(DialogIndex::DialogExit), BuildDialogExit);
    engine::Templates::Register(path(DialogIndex::DialogGiftWeapon), BuildDialogGiftWeapon);
}

}  // namespace content
