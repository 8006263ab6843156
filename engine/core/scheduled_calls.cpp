/*
 * Holds delayed calls in a flat list, where cancelling or running an entry only marks it dead and
 * RunDue erases the dead ones at its end. Entries keep a plain pointer to their owner, so
 * CancelAll has to come before the owner is destroyed.
 */
#include "engine/core/scheduled_calls.hpp"

#include "engine/core/guarded_step.hpp"

namespace engine {

void ScheduledCalls::Add(Component& owner, std::string_view name, double due, int64_t frame,
                         std::function<void()> call) {
    calls_.push_back({&owner, std::string(name), due, frame, std::move(call)});
}

bool ScheduledCalls::IsPending(const Component& owner, std::string_view name) const {
    for (const auto& s : calls_) {
        if (s.owner == &owner && !s.dead && s.name == name) return true;
    }
    return false;
}

void ScheduledCalls::Cancel(const Component& owner, std::string_view name) {
    for (auto& s : calls_) {
        if (s.owner == &owner && s.name == name) s.dead = true;
    }
}

void ScheduledCalls::CancelAll(const Component& owner) {
    for (auto& s : calls_) {
        if (s.owner == &owner) s.dead = true;
    }
}

void ScheduledCalls::RunDue(const FrameClock& clock) {
    if (calls_.empty()) return;
    // Calls added while this loop runs wait for the next pass.
    size_t count = calls_.size();
    for (size_t i = 0; i < count && i < calls_.size(); ++i) {
        if (calls_[i].dead) continue;
        if (clock.frameCount <= calls_[i].frame || clock.time + kTimeSlack < calls_[i].due) continue;
        // Marked first, so IsPending no longer counts this entry while its call runs.
        calls_[i].dead = true;
        // Taken out of the list, which may reallocate if the call adds another.
        std::function<void()> call = std::move(calls_[i].call);
        Component* owner = calls_[i].owner;
        GuardStep(*owner, "scheduled call", [&] { call(); });
    }
    std::erase_if(calls_, [](const ScheduledCall& s) { return s.dead; });
}

}  // namespace engine
