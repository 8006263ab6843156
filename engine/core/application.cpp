/*
 * Keeps the target frame rate itself and forwards quit and focus to the current World.
 */
#include "engine/core/application.hpp"

#include "engine/core/world.hpp"
#include "engine/trace/trace.hpp"

namespace engine {

namespace {
// One value for the process, not tied to a World.
int targetFps = -1;
}

void Application::SetTargetFrameRate(int fps) {
    targetFps = fps;
    if (Trace::On()) Trace::Event("frame_rate").Field("fps", fps);
}

int Application::targetFrameRate() {
    return targetFps;
}

void Application::Quit() {
    World::Current().RequestQuit();
}

bool Application::isFocused() {
    return World::Current().focused();
}

}  // namespace engine
