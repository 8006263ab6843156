#pragma once
// The screen the app draws on, in pixels. The backend reports the device's size and safe area;
// the app may pick a lower rendering resolution, which every later reading reflects.
#include "engine/math/rect.hpp"

namespace engine {

struct Resolution {
    int width = 0, height = 0;
};

class Screen {
public:
    // Rendering size in pixels (the device size until SetResolution picks another).
    static int width();
    static int height();
    static bool fullScreen();
    // The device's own display size.
    static Resolution currentResolution();
    // The part of the screen clear of notches and system bars, in rendering pixels, origin bottom left.
    static Rect safeArea();
    // Renders at `width` × `height` from now on; recorded as a `resolution` trace event.
    static void SetResolution(int width, int height, bool fullScreen);

    // Backend side: the device display and its safe area (pixels). Resets the rendering size.
    static void SetDevice(int width, int height, Rect safeArea);
};

}  // namespace engine
