#pragma once
// Keeps the backdrop picture covering the main camera's whole view: when the screen's shape or the
// camera's size leaves a band uncovered (a window made wide, say), the picture grows uniformly
// until it covers it again; it never shrinks below its own size.
#include "engine/core/component.hpp"

namespace Varnexa {

// Goes on the object whose SpriteRenderer draws the backdrop, centred on the camera's axis.
class BackdropFit : public engine::Component {
protected:
    // Checks the screen and camera each frame; refits only when one of them changed.
    void LateUpdate() override;

private:
    int width_ = 0, height_ = 0;
    float cameraSize_ = 0;
};

}  // namespace Varnexa
