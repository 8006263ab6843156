/*
 * Keeps pending timers unsorted and, on each pass, repeatedly picks, removes and runs the earliest
 * due one until none is due.
 */
#include "engine/core/realtime_timers.hpp"

#include <cstddef>

#include "engine/core/guarded_step.hpp"
#include "engine/core/time.hpp"

namespace engine {

void RealtimeTimers::Add(double due, std::function<void()> call) {
    timers_.push_back({due, order_++, std::move(call)});
}

void RealtimeTimers::RunDue(double now) {
    // Picking the earliest due timer each time keeps this allocation-free (few timers are ever
    // pending at once).
    while (!timers_.empty()) {
        size_t next = timers_.size();
        for (size_t i = 0; i < timers_.size(); ++i) {
            const RealtimeTimer& t = timers_[i];
            if (t.due > now + kTimeSlack) continue;
            // When all are due, times 2.0, 1.5 and 1.5 with orders 0, 1 and 2 run as 1, 2, 0.
            if (next == timers_.size() || t.due < timers_[next].due ||
                (t.due == timers_[next].due && t.order < timers_[next].order)) {
                next = i;
            }
        }
        if (next == timers_.size()) break;
        // Moved out and erased before it runs, because the call may Add a timer and reallocate
        // timers_.
        std::function<void()> call = std::move(timers_[next].call);
        timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(next));
        RunLogged(call, "Timer callback");
    }
}

}  // namespace engine
