#pragma once
// The weapon screen's two fold-out panels, built into the play view's template.
#include "engine/core/game_object.hpp"
#include "game/view/background_content.hpp"
#include "game/view/flash_content.hpp"

namespace content {

// The light-accessory panel and its fold button, under `dock` (a rectangle the size of the button,
// at the top of the screen): the panel's list starts with the removing button, and the view adds a
// button per accessory.
Varnexa::FlashContent& BuildFlashContent(engine::GameObject& dock);
// The background panel and its fold button, under `dock` as above, with a button per background
// of "Sprites/Backgrounds/".
Varnexa::BackgroundContent& BuildBackgroundContent(engine::GameObject& dock);

}  // namespace content
