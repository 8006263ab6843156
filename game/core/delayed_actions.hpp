#pragma once
// Delayed actions in game time and in wall-clock time, offered by the app's persistent root
// (GameMgr derives from this), so code below the start-up flow can wait without knowing it.
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/task.hpp"
#include "game/core/actions.hpp"

namespace Varnexa {

class DelayedActions : public engine::Component {
public:
    // The live component offering delayed actions (the app's GameMgr), or null when there is none.
    static DelayedActions* Instance();

    // Calls `callback` (if any) after `time` seconds of scaled game time, on a later frame. The
    // routine runs on this object, so it outlives scene loads.
    void OnDeLayActionWithCoroutine(float time, Action callback);
    // The routine behind OnDeLayActionWithCoroutine, not started.
    engine::Routine DelayActionWithCoroutine(float time, Action callback);
    // Fire-and-forget TaskDelayAction; a failure of the callback reaches the log.
    void OnDelayActionWithAsync(float timeDelay, Action callBack);
    // A task that waits `timeDelay` seconds of real time (ignoring the time scale), then calls
    // `actionCallBack` on the main thread; the callback's error fails the task.
    engine::Task TaskDelayAction(float timeDelay, Action actionCallBack);
};

}  // namespace Varnexa
