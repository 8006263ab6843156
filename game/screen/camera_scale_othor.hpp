#pragma once
// Picks the main camera's orthographic size by the screen's height-to-width ratio, once, when it
// starts: one size for tall screens, another for wide (tablet-like) ones.
#include "engine/core/component.hpp"

namespace Varnexa {

class CameraScaleOthor : public engine::Component {
public:
    // Orthographic size (half the view height, world units) for wide, tablet-like screens.
    float _tabletSize = 0;
    // Orthographic size for tall screens.
    float _tallSize = 0;
    // Ratio above which a screen counts as tall.
    float ratioNormal = 0;
    // Ratio at or below which a screen counts as tablet-like.
    float ratioTablet = 0;

    // The ratio compared with the thresholds: the integer quotient of the screen's pixel height by
    // its pixel width (2400 × 1080 gives 2, 1920 × 1080 gives 1), formed before it meets the
    // fractional thresholds. 0 for a screen of zero width.
    static int ScreenRatio();

protected:
    // Tall (ratioNormal < ratio): _tallSize; else tablet-like (ratio ≤ ratioTablet): _tabletSize;
    // else the camera keeps its size. No main camera or a zero-width screen: a warning, no change.
    void Start() override;
};

}  // namespace Varnexa
