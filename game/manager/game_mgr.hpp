#pragma once
// The application's root: starts everything in a fixed order, follows focus and quitting, and
// offers delayed actions in game time and in wall-clock time.
#include <functional>

#include "engine/core/routine.hpp"
#include "engine/core/task.hpp"
#include "game/database/time_play_histogram.hpp"
#include "game/design_pattern/singleton.hpp"
#include "game/utilities/actions.hpp"

namespace Varnexa {

class GameMgr : public Base::DesignPattern::PersistentSingleton<GameMgr> {
public:
    // Whether the app has focus, as last reported; starts true so the launch report is not a return.
    bool isForcus = true;
    // The hour-of-day usage histogram (hour 0-23 → starts in that hour): the very histogram the
    // settings API holds (DataAPIController::TimePlay), taken when start-up counts the current
    // hour; null before.
    TimePlayHistogram* configTimePlay = nullptr;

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

protected:
    void Awake() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationQuit() override;

private:
    void SetResolution();
    // The callback of DataAPIController.OnInit: steps 3.2.1 to 3.2.6.
    void OnDataLoaded();
    // Steps 3.2.1 to 3.2.4: counts the current local hour in the usage histogram and stores it.
    void CountTimePlay();
    void OnConfigLoaded();
    void OnMainSceneLoaded();
};

}  // namespace Varnexa
