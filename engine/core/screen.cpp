/*
 * Answers questions about the display from one ScreenState per run, made from the run's setup on
 * first use. The device size and the rendering size are kept apart: of the two, SetResolution
 * changes only the rendering size, and safeArea converts from one to the other when asked.
 */
#include "engine/core/screen.hpp"

#include "engine/core/run_context.hpp"
#include "engine/trace/trace.hpp"

namespace engine {

namespace {
// The run's screen: the device its setup names until a backend reports one.
struct ScreenState {
    // Members are initialised in declaration order, so device has to stay declared before
    // rendering and deviceSafeArea, which read it. A safe area without width or height becomes the
    // full display.
    explicit ScreenState(const RunSetup& setup)
        : device{setup.screenWidth, setup.screenHeight},
          rendering(device),
          deviceSafeArea(
              setup.safeArea.width > 0 && setup.safeArea.height > 0
                  ? setup.safeArea
                  : Rect{0, 0, static_cast<float>(device.width), static_cast<float>(device.height)}) {}
    Resolution device;
    Resolution rendering;
    Rect deviceSafeArea;
    bool fullScreen = true;
};
ScreenState& State() {
    return RunState<ScreenState>();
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
    // A 1080-wide device rendering at 540 gives 0.5, so a safe area starting at x 40 is reported
    // at 20. A device width of 0 gives 1 rather than a division by zero.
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

// The full-screen flag is left as it was.
void Screen::SetDevice(int width, int height, Rect safeArea) {
    State().device = {width, height};
    State().rendering = {width, height};
    State().deviceSafeArea = safeArea;
}

}  // namespace engine
