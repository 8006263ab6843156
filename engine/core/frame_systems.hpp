#pragma once
// Engine systems (tweens, physics, layout, drawing preparation) that run once per frame at a fixed
// point of the frame loop, in registration order within their phase.
#include <deque>
#include <functional>

namespace engine {

// When a system registered with World::AddSystem runs within a frame.
enum class SystemPhase {
    BeforeUpdate,  // after input and timers, before Start/Update
    Fixed,         // after every FixedUpdate of a fixed step (physics)
    AfterLate,     // after every LateUpdate (tweens, layout)
    EndOfFrame,    // after scene loads and destruction (drawing prepares here)
};

class FrameSystems {
public:
    void Add(SystemPhase phase, std::function<void()> system);
    // Runs `phase`'s systems, those it adds meanwhile included; a failure is logged and the next runs.
    void Run(SystemPhase phase);

private:
    // Deques: a system may add another while the list is being walked.
    std::deque<std::function<void()>> systems_[4];
};

}  // namespace engine
