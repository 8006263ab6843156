/*
 * Banks frame time once per frame, then pays it out while TakeStep returns true.
 */
#include "engine/core/fixed_steps.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void FixedSteps::Accumulate(const FrameClock& clock) {
    accumulator_ += clock.deltaTime;
    if (std::isnan(accumulator_)) accumulator_ = 0;
    accumulator_ = std::min(accumulator_, clock.fixedDeltaTime * kMaxFixedStepsPerFrame);
}

bool FixedSteps::TakeStep(const FrameClock& clock, int taken) {
    // With steps of 0.02, a bank of 0.05 pays for two and carries about 0.01 over.
    if (taken >= kMaxFixedStepsPerFrame || !(clock.fixedDeltaTime > 0) ||
        !(accumulator_ + kTimeSlack >= clock.fixedDeltaTime)) {
        return false;
    }
    accumulator_ -= clock.fixedDeltaTime;
    return true;
}

}  // namespace engine
