/*
 * Builds interface objects from one primitive, a child object on the "UI" layer with a rectangle
 * of its own. The other builders that make an object start from that call, then re-anchor the
 * result or attach a picture, text, button or layout to it. New objects are created in the
 * parent's world, and the builders return references, so callers go on adjusting the object or
 * component in place.
 */
#include "content/ui_builder.hpp"

#include "engine/core/layer_mask.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/layout.hpp"

namespace content::ui {

engine::GameObject& Rect(engine::GameObject& parent, std::string name, engine::Vector2 position,
                         engine::Vector2 size) {
    engine::GameObject& object = parent.world().CreateObject(std::move(name), &parent);
    object.SetLayer(engine::LayerMask::NameToLayer("UI"));
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return object;
}

engine::GameObject& Stretched(engine::GameObject& parent, std::string name) {
    engine::GameObject& object = Rect(parent, std::move(name));
    object.GetComponent<engine::RectTransform>()->Stretch();
    return object;
}

void StretchRoot(engine::GameObject& object) {
    object.SetLayer(engine::LayerMask::NameToLayer("UI"));
    // A root may come with or without a rectangle, so one is added only when the lookup finds
    // none.
    auto* rect = object.GetComponent<engine::RectTransform>();
    if (!rect) rect = &object.AddComponent<engine::RectTransform>();
    rect->Stretch();
}

engine::Image& AddImage(engine::GameObject& object, std::string sprite, engine::Color color) {
    auto& image = object.AddComponent<engine::Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    return image;
}

engine::Text& AddText(engine::GameObject& object, std::string text, int fontSize,
                      engine::TextAnchor alignment, engine::Color color) {
    auto& label = object.AddComponent<engine::Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = color;
    // Labels let touches through, so a text lying over a button doesn't take the press meant for
    // it.
    label.raycastTarget = false;
    return label;
}

engine::Button& AddButton(engine::GameObject& parent, std::string name, std::string sprite, std::string label,
                          engine::Vector2 position, engine::Vector2 size) {
    engine::GameObject& object = Rect(parent, std::move(name), position, size);
    auto& image = AddImage(object, std::move(sprite));
    auto& button = object.AddComponent<engine::Button>();
    // The target graphic is the picture on the same object, so AddImage has to run first.
    button.targetGraphic = engine::Ref<engine::Graphic>(&image);
    // An empty label makes no child at all, leaving a button with just its picture.
    if (!label.empty()) AddText(Stretched(object, "Text"), std::move(label), 48);
    return button;
}

engine::GameObject& FoldedColumn(engine::GameObject& parent, std::string name, engine::Vector2 position,
                                 float width) {
    engine::GameObject& panel = Rect(parent, std::move(name), position, {width, 0});
    auto* rect = panel.GetComponent<engine::RectTransform>();
    // With anchors and pivot at the top centre, `position` runs from the parent's top edge to the
    // panel's: {0, -160} hangs it 160 units down, and added height extends downwards.
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetPivot({0.5f, 1});
    panel.SetLocalScale({1, 0, 1});
    AddImage(panel, "Sprites/UI/panel.svg", engine::Color::Hex(0x2b323b));
    auto& column = panel.AddComponent<engine::VerticalLayoutGroup>();
    column.padding = {10, 10, 10, 10};
    column.spacing = 10;
    // Children keep their own sizes, and the fitter replaces the zero height given above: two
    // 140-unit buttons need 10 + 140 + 10 + 140 + 10 = 310.
    column.childControlHeight = false;
    column.childControlWidth = false;
    panel.AddComponent<engine::ContentSizeFitter>().verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    return panel;
}

}  // namespace content::ui
