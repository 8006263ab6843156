#pragma once
// A sprite renderer: draws a picture at its object's transform, tinted, in sorting order.
#include "engine/assets/asset_refs.hpp"
#include "engine/core/component.hpp"
#include "engine/math/color.hpp"

namespace engine {

class SpriteRenderer : public Component {
public:
    // The picture drawn ("Sprites/Weapons/viper9.svg"); none draws nothing.
    PictureRef sprite;
    // Multiplies the picture's colours; `a` is opacity.
    Color color;
    // Higher orders draw over lower ones.
    int sortingOrder = 0;
    // Mirror the picture about its vertical (flipX) or horizontal (flipY) axis.
    bool flipX = false;
    bool flipY = false;
    // World units per picture pixel (a 100-pixel-wide picture is 1 unit wide by default).
    float pixelsPerUnit = 100;

    void Describe(TraceLine& line) const override;
};

}  // namespace engine
