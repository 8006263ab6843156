#pragma once
// Calls due after an amount of real time (World::AfterRealtime). Due timers run in deadline
// order, ties in the order they were set; a timer that a running one sets runs in the same pass
// when it is already due. Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class RealtimeTimers {
public:
    // `call` runs once real time reaches `due` (seconds since start-up).
    void Add(double due, std::function<void()> call);
    // Runs every timer due at `now`; a failure is logged and the next one runs.
    void RunDue(double now);

private:
    struct RealtimeTimer {
        double due;
        uint64_t order;
        std::function<void()> call;
    };
    std::vector<RealtimeTimer> timers_;
    uint64_t order_ = 0;
};

}  // namespace engine
