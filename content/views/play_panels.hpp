#pragma once
// The weapon screen's two fold-out panels, built into the play view's template.
#include "engine/core/game_object.hpp"
#include "game/view/background_content.hpp"
#include "game/view/flash_content.hpp"

namespace content {

// The light-accessory panel and its fold button, under `viewRoot`: the panel's list starts with
// the removing button, and the view adds a button per accessory.
Varnexa::FlashContent& BuildFlashContent(engine::GameObject& viewRoot);
// The background panel and its fold button, under `viewRoot`, with a button per background of
// "Sprites/Backgrounds/".
Varnexa::BackgroundContent& BuildBackgroundContent(engine::GameObject& viewRoot);

}  // namespace content
