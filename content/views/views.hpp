#pragma once
// The view templates, registered at "View/<name>".
#include "engine/core/game_object.hpp"
#include "game/view/base/base_view.hpp"

namespace content {

// A view's frame: `root` stretched over the view parent, one group over all of it (saved at
// opacity 0, so a view's first showing fades in from nothing), and its fade on the child
// "BaseViewAnimation". Returns the fade for the view's `baseViewAnimation`.
template <typename Animation = Varnexa::BaseViewAnimation>
Animation& ViewFrame(engine::GameObject& root);

void BuildEmptyView(engine::GameObject& root);
void BuildStartView(engine::GameObject& root);
void BuildPlayView(engine::GameObject& root);

// Registers every view template.
void RegisterViewTemplates();

}  // namespace content
