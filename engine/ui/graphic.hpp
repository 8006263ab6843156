#pragma once
// Drawn interface widgets: pictures, textures and text. Each sits on an object with a
// RectTransform and fills its rectangle. Pictures, textures and fonts are named by asset path here;
// the drawing backend loads them.
#include <string>

#include "engine/core/component.hpp"
#include "engine/math/color.hpp"
#include "engine/math/rect.hpp"

namespace engine {

class RectTransform;

// Anything drawn in a rectangle, and so a candidate for hit tests.
class Graphic : public Component {
public:
    Color color = Color::White();
    // False: never reported by hit tests (decoration over buttons).
    bool raycastTarget = true;

    // Opacity as drawn: the colour's alpha × the renderer alpha × every group's alpha above.
    float EffectiveAlpha() const;
    // Renderer alpha (0-1), set by widgets that show or hide a graphic without touching its
    // colour (a toggle's check mark).
    float rendererAlpha() const { return rendererAlpha_; }
    void SetRendererAlpha(float alpha) { rendererAlpha_ = alpha; }
    // The RectTransform on the same object, or null.
    RectTransform* rectTransform() const;

private:
    float rendererAlpha_ = 1;
};

// A picture ("Sprites/UI/button.svg"); an empty path draws a plain rectangle in `color`.
class Image : public Graphic {
public:
    std::string sprite;
    // Keeps the picture's proportions inside the rectangle.
    bool preserveAspect = false;

    void Describe(TraceLine& line) const override;
};

// A texture drawn whole or in part (`uvRect`, fractions of the texture).
class RawImage : public Graphic {
public:
    std::string texture;
    Rect uvRect{0, 0, 1, 1};

    void Describe(TraceLine& line) const override;
};

// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
public:
    std::string text;
    std::string font;   // asset path; empty: the default font
    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Shrinks the text, down to resizeTextMinSize, until it fits its rectangle's width on one
    // line; below that size it wraps as usual.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;  // canvas units

    void Describe(TraceLine& line) const override;
};

}  // namespace engine
