#pragma once
// The routines running on a world's components. A routine runs at once up to its first wait and
// is resumed by ResumeDue once its wait is over; a stopped or finished routine is freed only when
// no routine is executing, since a routine may stop itself or another from inside its own body.
// An error thrown out of a routine ends it and is logged. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/core/time.hpp"

namespace engine {

class Component;

class RoutineRunner {
public:
    RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs `routine` on `owner` up to its first wait; an inactive or dying owner gets none
    // (warning logged, invalid handle).
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(Component& owner, RoutineHandle handle);
    void StopAll(Component& owner);
    // Resumes, in start order, every routine whose wait `clock` satisfies.
    void ResumeDue(const FrameClock& clock);
    // Frees the routines stopped or finished since the last time (the frame's end).
    void FreeStopped();
    // Frees every suspended routine without resuming it (the run is over).
    void Clear();

private:
    struct RunningRoutine {
        uint32_t id = 0;
        Component* owner = nullptr;
        Routine::Handle root;
        bool dead = false;
    };

    static bool WaitSatisfied(const WaitState& wait, const FrameClock& clock);
    void Finish(size_t index);
    void FreeStoppedIfIdle();

    std::vector<RunningRoutine> routines_;
    uint32_t nextId_ = 1;
    std::vector<uint32_t> executing_;  // routines whose body is running now, innermost last
    bool iterating_ = false;
};

}  // namespace engine
