#pragma once
// How many fixed steps a frame runs: scaled frame time is banked and paid out in fixedDeltaTime
// pieces. However large the time scale, a frame runs at most kMaxFixedStepsPerFrame of them; the
// time they cannot cover is dropped, so the physics falls behind instead of the frame never ending.
#include "engine/core/time.hpp"

namespace engine {

class FixedSteps {
public:
    // Banks this frame's scaled time (clock.deltaTime).
    void Accumulate(const FrameClock& clock);
    // Whether one more fixed step is due after `taken` of them this frame; if so, pays for it.
    bool TakeStep(const FrameClock& clock, int taken);

private:
    double accumulator_ = 0;
};

}  // namespace engine
