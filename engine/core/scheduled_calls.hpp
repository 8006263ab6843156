#pragma once
// Calls scheduled by name on a component (Component::Invoke): each runs once, on the first frame
// after the one it was scheduled in whose scaled time has reached its due time, in scheduling
// order. Cancelled calls are marked and dropped after the next run. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/time.hpp"

namespace engine {

class Component;

class ScheduledCalls {
public:
    // `call` runs on `owner` once `clock.time` reaches `due`, after frame `frame`.
    void Add(Component& owner, std::string_view name, double due, int64_t frame, std::function<void()> call);
    bool IsPending(const Component& owner, std::string_view name) const;
    void Cancel(const Component& owner, std::string_view name);
    void CancelAll(const Component& owner);
    // Runs the calls due at `clock`, each guarded as a step of its owner.
    void RunDue(const FrameClock& clock);

private:
    struct ScheduledCall {
        Component* owner;
        std::string name;
        double due;
        int64_t frame;
        std::function<void()> call;
        bool dead = false;
    };
    std::vector<ScheduledCall> calls_;
};

}  // namespace engine
