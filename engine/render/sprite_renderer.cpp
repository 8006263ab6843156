/*
 * Adds a sprite renderer's picture path, opacity and sorting order to a trace line.
 */
#include "engine/render/sprite_renderer.hpp"

#include "engine/trace/trace.hpp"

namespace engine {

void SpriteRenderer::Describe(TraceLine& line) const {
    line.Field("sprite", sprite.Path()).Field("alpha", color.a).Field("order", sortingOrder);
}

}  // namespace engine
