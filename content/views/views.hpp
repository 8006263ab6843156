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
// The home list's row template, registered at kMiniGameButton.
inline constexpr const char* kMiniGameButton = "View/MiniGameButton";
void BuildMiniGameButton(engine::GameObject& root);
void BuildPlayView(engine::GameObject& root);
// One icon of the weapon screen's magazine strip, registered at kBulletIcon.
inline constexpr const char* kBulletIcon = "View/BulletIcon";
void BuildBulletIcon(engine::GameObject& root);

// Registers every view template.
void RegisterViewTemplates();

}  // namespace content
