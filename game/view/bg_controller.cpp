#include "game/view/bg_controller.hpp"

#include "engine/core/game_object.hpp"

namespace Varnexa {

std::function<void(const engine::PictureRef&)> BGController::OnBGChange;

void BGController::Start() {
    _img = engine::Ref<engine::SpriteRenderer>(gameObject().GetComponent<engine::SpriteRenderer>());
    // The hook outlives scenes: it holds the picture weakly, so a later scene's panel never writes
    // into a destroyed background.
    engine::Ref<engine::SpriteRenderer> img = _img;
    OnBGChange = [img](const engine::PictureRef& texture) {
        if (engine::SpriteRenderer* picture = img.Get()) picture->sprite = texture;
    };
}

}  // namespace Varnexa
