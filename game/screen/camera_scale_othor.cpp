/*
 * Compares a whole-number screen ratio with two thresholds at start and sets the main camera's
 * size when one matches.
 */
#include "game/screen/camera_scale_othor.hpp"

#include "engine/core/log.hpp"
#include "engine/core/screen.hpp"
#include "engine/render/camera.hpp"

namespace Varnexa {

int CameraScaleOthor::ScreenRatio() {
    int width = engine::Screen::width();
    return width > 0 ? engine::Screen::height() / width : 0;
}

void CameraScaleOthor::Start() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::Log::Warning("CameraScaleOthor: no main camera, orthographic size not set");
        return;
    }
    // ScreenRatio also gives 0 for a landscape screen, so a zero width has to be caught here,
    // before it could pass for tablet-like.
    if (engine::Screen::width() <= 0) {
        engine::Log::Warning("CameraScaleOthor: screen width is 0, orthographic size not set");
        return;
    }
    float r = static_cast<float>(ScreenRatio());
    // Tested first, so tall wins should the thresholds overlap.
    if (ratioNormal < r) {
        camera->orthographicSize = _tallSize;
    } else if (r <= ratioTablet) {
        camera->orthographicSize = _tabletSize;
    }
}

}  // namespace Varnexa
