#pragma once
// A backend runs the frame loop of a world against the outside world: a window with sound and a
// mouse (sdl/), or virtual time and scripted input (headless/), both drawing through sdl_draw/.
// The game never knows which.
//
// Errors, as in the engine (engine/engine.hpp): drawing to a file returns a Status; a bad script
// throws ScriptError, an InputError naming the file and line (a line that cannot be read when
// the script is loaded, before anything runs; a target that is not there when its line runs); a
// backend that cannot start (no display, no renderer) throws its own error from its constructor
// for the app to report. Once running, Run returns the process exit code.
#include <atomic>

#include "engine/core/world.hpp"

namespace engine {

class Backend {
public:
    virtual ~Backend() = default;
    // Steps `world` until it quits, the script ends or `stop` turns true (SIGINT/SIGTERM), then
    // runs the world's quit steps. Returns the process exit code: 0, or 2 for bad input.
    virtual int Run(World& world, const std::atomic<bool>& stop) = 0;
};

}  // namespace engine
