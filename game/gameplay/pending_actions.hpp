#pragma once
// Delayed actions started on the app's DelayedActions (its GameMgr) on behalf of a component that may be
// destroyed before they run. The actions capture their owner by pointer (so they stay small and
// allocation-free); the owner calls CancelAll when it is destroyed, so none runs on a dead owner.
#include <array>
#include <cstddef>

#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "game/core/delayed_actions.hpp"

namespace Varnexa {

class PendingActions {
public:
    // How many of the latest actions CancelAll can still reach; older ones have long run for
    // every use here (a refill, the shots of one burst).
    static constexpr size_t kTracked = 32;

    PendingActions() = default;
    // A copy (a copied weapon) has nothing pending of its own.
    PendingActions(const PendingActions&) {}
    PendingActions& operator=(const PendingActions&) = delete;

    // Runs `action` after `seconds` of scaled game time, as a routine on the app's GameMgr (so it outlives
    // the owner being hidden). False, with a warning naming `what`, when there is no GameMgr.
    bool Start(float seconds, Action action, const char* what);
    // Stops every tracked action still pending.
    void CancelAll();

private:
    engine::Ref<DelayedActions> _mgr;
    // Routine ids are never reused, so stopping one that already ended does nothing.
    std::array<engine::RoutineHandle, kTracked> _handles{};
    size_t _next = 0;
};

}  // namespace Varnexa
