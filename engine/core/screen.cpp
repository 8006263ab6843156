#include "engine/core/screen.hpp"

#include "engine/trace/trace.hpp"

namespace engine {

namespace {
struct ScreenState {
    Resolution device{1080, 2340};
    Resolution rendering{1080, 2340};
    Rect deviceSafeArea{0, 0, 1080, 2340};
    bool fullScreen = true;
};
ScreenState& State() {
    static ScreenState state;
    return state;
}
}  // namespace

int Screen::width() {
    return State().rendering.width;
}
int Screen::height() {
    return State().rendering.height;
}
bool Screen::fullScreen() {
    return State().fullScreen;
}
Resolution Screen::currentResolution() {
    return State().device;
}

Rect Screen::safeArea() {
    // The device's safe area, scaled to the rendering resolution.
    const ScreenState& s = State();
    float sx =
        s.device.width > 0 ? static_cast<float>(s.rendering.width) / static_cast<float>(s.device.width) : 1;
    float sy = s.device.height > 0
                   ? static_cast<float>(s.rendering.height) / static_cast<float>(s.device.height)
                   : 1;
    return {s.deviceSafeArea.x * sx, s.deviceSafeArea.y * sy, s.deviceSafeArea.width * sx,
            s.deviceSafeArea.height * sy};
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    State().rendering = {width, height};
    State().fullScreen = fullScreen;
    if (Trace::On()) {
        Trace::Event("resolution")
            .Field("width", width)
            .Field("height", height)
            .Field("fullscreen", fullScreen);
    }
}

void Screen::SetDevice(int width, int height, Rect safeArea) {
    State().device = {width, height};
    State().rendering = {width, height};
    State().deviceSafeArea = safeArea;
}

}  // namespace engine
