/*
 * Keeps component coroutines in one list and moves them on frame by frame. Start appends an entry
 * and resumes it at once; BeginWait stores in the promise what a body is waiting for, and
 * ResumeDue later tests that wait and resumes the body. Stopping or finishing only sets the dead
 * flag, and FreeStopped destroys the coroutine frames afterwards. The executing_ stack and
 * iterating_ tell Start, Stop and StopAll when freeing must be put off, because a routine body can
 * call back into the runner while its list is in use.
 */
#include "engine/core/routine_runner.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

// Deadlines are absolute: a Scaled wait of 0.5 seconds begun at time 2.0 ends at 2.5. The frame
// number is kept too, so even a zero-length wait lasts until a later frame.
void detail::BeginWait(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> condition) {
    const FrameClock& clock = World::Current().clock();
    WaitState& wait = h.promise().wait;
    wait.kind = kind;
    wait.sinceFrame = clock.frameCount;
    wait.condition = std::move(condition);
    if (kind == WaitKind::Scaled) wait.until = clock.time + seconds;
    if (kind == WaitKind::Real) wait.until = clock.realtimeSinceStartup + seconds;
}

RoutineRunner::RoutineRunner() {
    // Room for every routine a busy screen runs at once, so starting one never grows the list.
    routines_.reserve(256);
    executing_.reserve(16);
}

RoutineHandle RoutineRunner::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner.owner_ || !owner.owner_->activeInHierarchy() || owner.destroyQueued_) {
        Log::Warning("Routine on " + owner.TypeName() + " couldn't be started because '" +
                     (owner.owner_ ? owner.owner_->Path() : std::string("?")) + "' is inactive");
        return {};
    }
    uint32_t id = nextId_++;
    // After 4294967295 the counter wraps to 0, which is skipped, so no routine gets id 0.
    if (nextId_ == 0) nextId_ = 1;
    routines_.push_back({id, &owner, routine.Release(), false});
    ++owner.routineCount_;
    size_t index = routines_.size() - 1;
    executing_.push_back(id);
    routines_[index].root.resume();
    executing_.pop_back();
    // The vector may have grown while the routine ran; find it again by id.
    for (size_t i = routines_.size(); i-- > 0;) {
        if (routines_[i].id == id) {
            if (!routines_[i].dead && routines_[i].root.done()) Finish(i);
            break;
        }
    }
    FreeStoppedIfIdle();
    return {id};
}

// Only for an entry not yet dead, since Stop and StopAll have already lowered the owner's count
// for the others. The coroutine frame stays until FreeStopped.
void RoutineRunner::Finish(size_t index) {
    RunningRoutine& r = routines_[index];
    r.dead = true;
    if (r.owner->routineCount_ > 0) --r.owner->routineCount_;
    if (r.root && r.root.promise().error) {
        try {
            std::rethrow_exception(r.root.promise().error);
        } catch (const std::exception& e) {
            Log::Error("Routine on " + r.owner->TypeName() + " failed: " + e.what());
        } catch (...) {
            Log::Error("Routine on " + r.owner->TypeName() + " failed with an unknown error");
        }
        r.root.promise().error = nullptr;
    }
}

void RoutineRunner::Stop(Component& owner, RoutineHandle handle) {
    for (auto& r : routines_) {
        if (r.id == handle.id && r.owner == &owner && !r.dead) {
            r.dead = true;
            if (owner.routineCount_ > 0) --owner.routineCount_;
        }
    }
    FreeStoppedIfIdle();
}

void RoutineRunner::StopAll(Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (auto& r : routines_) {
        if (r.owner == &owner && !r.dead) r.dead = true;
    }
    owner.routineCount_ = 0;
    FreeStoppedIfIdle();
}

void RoutineRunner::FreeStoppedIfIdle() {
    if (!iterating_ && executing_.empty()) FreeStopped();
}

void RoutineRunner::FreeStopped() {
    auto it = std::remove_if(routines_.begin(), routines_.end(), [&](RunningRoutine& r) {
        if (!r.dead) return false;
        // A body still on the call stack isn't suspended, and destroying such a coroutine is
        // undefined behaviour, so its entry stays for a later pass.
        if (std::find(executing_.begin(), executing_.end(), r.id) != executing_.end()) return false;
        if (r.root) r.root.destroy();
        r.root = {};
        return true;
    });
    routines_.erase(it, routines_.end());
}

bool RoutineRunner::WaitSatisfied(const WaitState& wait, const FrameClock& clock) {
    // A wait begun in frame 10 can't end before frame 11, whatever its kind.
    if (clock.frameCount <= wait.sinceFrame) return false;
    switch (wait.kind) {
        case WaitKind::None:
        case WaitKind::Frame:
            return true;
        case WaitKind::Scaled:
            return clock.time + kTimeSlack >= wait.until;
        case WaitKind::Real:
            return clock.realtimeSinceStartup + kTimeSlack >= wait.until;
        case WaitKind::Until:
            return !wait.condition || wait.condition();
    }
    return true;
}

void RoutineRunner::ResumeDue(const FrameClock& clock) {
    iterating_ = true;
    // Routines started during the pass land past this count and wait for the next one. Stop
    // doesn't free while iterating_ is set, so it can't shift the entries under index i.
    size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        if (routines_[i].dead) continue;
        // When routines nest, the innermost child holds the wait, so that one is tested and
        // resumed, while root tells when the whole routine is done.
        Routine::Handle leaf = routines_[i].root;
        while (leaf.promise().child) leaf = leaf.promise().child;
        bool ready;
        try {
            ready = WaitSatisfied(leaf.promise().wait, clock);
        } catch (const std::exception& e) {
            Log::Error("Routine wait condition on " + routines_[i].owner->TypeName() +
                       " failed: " + e.what());
            ready = false;
        }
        // The condition itself may have stopped this routine.
        if (!ready || routines_[i].dead) continue;
        // Reset before resuming, as the body may set its next wait during the resume and a later
        // reset would wipe that out.
        leaf.promise().wait.kind = WaitKind::None;
        leaf.promise().wait.condition = nullptr;
        uint32_t id = routines_[i].id;
        executing_.push_back(id);
        leaf.resume();
        executing_.pop_back();
        if (!routines_[i].dead && routines_[i].root.done()) Finish(i);
    }
    iterating_ = false;
    FreeStopped();
}

void RoutineRunner::Clear() {
    for (auto& r : routines_) {
        if (r.root) r.root.destroy();
    }
    routines_.clear();
}

}  // namespace engine
