// The light-accessory panel of View/PlayView: a fold button at the top of the screen and, hanging
// below it, a column whose first button takes the mounted light off.
#include "game/view/flash_content.hpp"

#include "content/ui_builder.hpp"
#include "content/views/play_panels.hpp"
#include "engine/ui/layout.hpp"

namespace content {

namespace {
constexpr float kButton = 140;
}  // namespace

Varnexa::FlashContent& BuildFlashContent(engine::GameObject& viewRoot) {
    engine::Button& toggle = ui::AddButton(viewRoot, "BtnFlash", "Sprites/Accessory/flashlight.svg", "",
                                           {-90, -120}, {kButton, kButton});
    auto* toggleRect = toggle.gameObject().GetComponent<engine::RectTransform>();
    toggleRect->anchorMin = toggleRect->anchorMax = {0.5f, 1};
    // Shown by the panel's enable step, so a weapon without accessories never shows it.
    toggle.gameObject().SetActive(false);

    // Folded at the start: the first press unfolds it.
    engine::GameObject& panel = ui::Rect(viewRoot, "FlashContent", {-90, -210}, {kButton + 20, 0});
    auto* rect = panel.GetComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.5f, 1};
    rect->pivot = {0.5f, 1};
    panel.SetLocalScale({1, 0, 1});
    ui::AddImage(panel, "Sprites/UI/panel.svg", engine::Color::Hex(0x2b323b));
    auto& column = panel.AddComponent<engine::VerticalLayoutGroup>();
    column.padding = {10, 10, 10, 10};
    column.spacing = 10;
    column.childControlHeight = false;
    column.childControlWidth = false;
    panel.AddComponent<engine::ContentSizeFitter>().verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;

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
