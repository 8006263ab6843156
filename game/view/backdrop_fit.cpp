/*
 * Scales the backdrop evenly to cover the camera's view, redoing the work only when the screen
 * size or camera size differs from the values kept from the last fit.
 */
#include "game/view/backdrop_fit.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace Varnexa {

void BackdropFit::LateUpdate() {
    engine::Camera* camera = engine::Camera::main();
    int width = engine::Screen::width(), height = engine::Screen::height();
    if (!camera || width <= 0 || height <= 0) return;
    if (width == width_ && height == height_ && camera->orthographicSize == cameraSize_) return;
    width_ = width;
    height_ = height;
    cameraSize_ = camera->orthographicSize;
    auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>();
    std::optional<engine::Vector2> size = sprite ? sprite->sprite.NaturalSize() : std::nullopt;
    if (!size || !(sprite->pixelsPerUnit > 0)) return;
    float viewHeight = 2 * camera->orthographicSize;
    float viewWidth = viewHeight * static_cast<float>(width) / static_cast<float>(height);
    // The larger ratio wins so that both directions are covered. A picture of 10 by 10 units,
    // camera size 5 and a 1920 by 1080 screen give a view of 17.78 by 10, so the scale is 1.78.
    float scale = std::max({1.0f, viewWidth / (size->x / sprite->pixelsPerUnit),
                            viewHeight / (size->y / sprite->pixelsPerUnit)});
    gameObject().SetLocalScale({scale, scale, 1});
}

}  // namespace Varnexa
