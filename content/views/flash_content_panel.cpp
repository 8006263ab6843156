// The light-accessory panel of View/PlayView: a fold button at the top of the screen and, hanging
// below it, a column whose first button takes the mounted light off.
#include "game/view/flash_content.hpp"

#include "content/ui_builder.hpp"
#include "content/views/play_panels.hpp"

namespace content {

namespace {
constexpr float kButton = 140;
}  // namespace

Varnexa::FlashContent& BuildFlashContent(engine::GameObject& dock) {
    engine::Button& toggle =
        ui::AddButton(dock, "BtnFlash", "Sprites/Accessory/flashlight.svg", "", {0, 0}, {kButton, kButton});
    // Shown by the panel's enable step, so a weapon without accessories never shows it.
    toggle.gameObject().SetActive(false);

    // Folded at the start: the first press unfolds it.
    engine::GameObject& panel = ui::FoldedColumn(dock, "FlashContent", {0, -160}, kButton + 20);

    engine::Button& remove =
        ui::AddButton(panel, "Item", "Sprites/UI/close.svg", "", {0, 0}, {kButton, kButton});
    remove.gameObject().GetComponent<engine::Image>()->preserveAspect = true;

    auto& content = panel.AddComponent<Varnexa::FlashContent>();
    content._parentFlash = engine::Ref<engine::GameObject>(&panel);
    content._item = engine::Ref<engine::GameObject>(&remove.gameObject());
    content._btnFlash = engine::Ref<engine::Button>(&toggle);
    return content;
}

}  // namespace content
