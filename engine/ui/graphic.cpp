/*
 * Works out a graphic's drawn opacity and finds its rectangle, and writes what each widget shows
 * to a trace line.
 */
#include "engine/ui/graphic.hpp"

#include "engine/core/game_object.hpp"
#include "engine/trace/trace.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

float Graphic::EffectiveAlpha() const {
    // The factors multiply, so a single zero gives 0, and 0.5 × 1 × 0.5 gives 0.25.
    return color.a * rendererAlpha_ * CanvasGroup::AlphaOf(gameObject());
}

RectTransform* Graphic::rectTransform() const {
    return gameObject().GetComponent<RectTransform>();
}

void Image::Describe(TraceLine& line) const {
    line.Field("sprite", sprite).Field("alpha", EffectiveAlpha());
}

void RawImage::Describe(TraceLine& line) const {
    line.Field("texture", texture).Field("alpha", EffectiveAlpha());
}

void Text::Describe(TraceLine& line) const {
    line.Field("text", text);
}

}  // namespace engine
