/*
 * Runs delayed actions as routines on the shared DelayedActions and keeps their handles in a ring,
 * which CancelAll walks to stop them.
 */
#include "game/gameplay/pending_actions.hpp"

#include <string>

#include "engine/core/log.hpp"

namespace Varnexa {

bool PendingActions::Start(float seconds, Action action, const char* what) {
    DelayedActions* mgr = DelayedActions::Instance();
    if (!mgr) {
        engine::Log::Warning(std::string("No GameMgr to run the delayed ") + what);
        return false;
    }
    // Handles belong to the manager that issued them, so the old ones go before _mgr changes.
    if (_mgr.Get() != mgr) {
        CancelAll();
        _mgr = engine::Ref<DelayedActions>(mgr);
    }
    engine::RoutineHandle handle =
        mgr->StartCoroutine(mgr->DelayActionWithCoroutine(seconds, std::move(action)));
    _handles[_next] = handle;
    // Wraps from 31 to 0: a 33rd start overwrites the first handle.
    _next = (_next + 1) % kTracked;
    return static_cast<bool>(handle);
}

void PendingActions::CancelAll() {
    if (DelayedActions* mgr = _mgr.Get()) {
        for (engine::RoutineHandle h : _handles) {
            if (h) mgr->StopCoroutine(h);
        }
    }
    _handles.fill({});
}

}  // namespace Varnexa
