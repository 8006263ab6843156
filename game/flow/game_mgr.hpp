#pragma once
// The application's root: starts everything in a fixed order, follows focus and quitting, and
// offers delayed actions in game time and in wall-clock time.
#include <functional>

#include "game/core/delayed_actions.hpp"
#include "game/core/singleton.hpp"
#include "game/data/time_play_histogram.hpp"

namespace Varnexa {

// The delayed actions are DelayedActions' (OnDeLayActionWithCoroutine, TaskDelayAction, ...).
class GameMgr : public Base::DesignPattern::PersistentSingleton<GameMgr, DelayedActions> {
public:
    // Whether the app has focus, as last reported; starts true so the launch report is not a return.
    bool isForcus = true;
    // The hour-of-day usage histogram (hour 0-23 → starts in that hour): the very histogram the
    // settings API holds (DataAPIController::TimePlay), taken when start-up counts the current
    // hour; null before.
    TimePlayHistogram* configTimePlay = nullptr;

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
