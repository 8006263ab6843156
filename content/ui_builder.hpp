#pragma once
// Small helpers that keep interface listings short: every helper makes or fills one object of the
// "UI" layer, so a template reads as a list of its objects with their fields.
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/math/color.hpp"
#include "engine/math/vector.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"

namespace content::ui {

// A child of `parent` on the UI layer with a rectangle centred on the parent: `size` canvas units,
// its centre `position` from the parent's centre.
engine::GameObject& Rect(engine::GameObject& parent, std::string name, engine::Vector2 position = {},
                         engine::Vector2 size = {100, 100});
// A child stretched over the whole of `parent`.
engine::GameObject& Stretched(engine::GameObject& parent, std::string name);
// Makes `object` (a new template root) a UI object stretched over whatever it is placed under.
void StretchRoot(engine::GameObject& object);

engine::Image& AddImage(engine::GameObject& object, std::string sprite,
                        engine::Color color = engine::Color::White());
engine::Text& AddText(engine::GameObject& object, std::string text, int fontSize,
                      engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                      engine::Color color = engine::Color::White());
// A button with a picture and, when `label` is not empty, a text over it.
engine::Button& AddButton(engine::GameObject& parent, std::string name, std::string sprite, std::string label,
                          engine::Vector2 position, engine::Vector2 size);

// A panel hanging from the top centre at `position`, `width` wide, that lists its children in a
// padded column and grows to fit them; it starts folded (zero height scale), for a button to unfold.
engine::GameObject& FoldedColumn(engine::GameObject& parent, std::string name, engine::Vector2 position,
                                 float width);

}  // namespace content::ui
