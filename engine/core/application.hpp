#pragma once
// The application as the game sees it: target frame rate, focus and quitting.

namespace engine {

class Application {
public:
    // Frames per second the backend paces to (-1: as fast as the display allows). Recorded as a
    // `frame_rate` trace event.
    static void SetTargetFrameRate(int fps);
    static int targetFrameRate();
    // Asks the run loop to quit after this frame (the quit steps run then).
    static void Quit();
    static bool isFocused();
};

}  // namespace engine
