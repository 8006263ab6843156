#pragma once
// A backend runs the frame loop of a world against the outside world: a window with sound and a
// mouse (sdl/), or virtual time and scripted input (headless/). The game never knows which.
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
