#pragma once
// The loading screen shown while the app moves from its first scene to the main one: it stays up
// for a minimum time, lets an app-open ad show first, loads the scene, hides itself, switches the
// banner on and reports completion.
//
// Trace: a `loading` event {phase} at "show" (screen up), "load" (scene load starts, with
// `scene`) and "hide" (screen down, after the load).
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/core/actions.hpp"
#include "game/core/singleton.hpp"

namespace Varnexa {

class LoadingSceneMgr : public Base::DesignPattern::SingletonBehaviour<LoadingSceneMgr> {
public:
    // The loading screen (set in the scene).
    engine::Ref<engine::GameObject> uiObject;
    // The pulsing loading text's group; its object is shown and hidden with the screen.
    engine::Ref<engine::CanvasGroup> loadingTxt;
    // Set once the app-open ad step is over; never cleared.
    bool isStart = false;
    // A quarter of one fade of the loading text, seconds.
    const float timeChange = 0.5f;
    // The progress bar's fill, stretched from the bar's left edge to anchorMax.x (0 to 1); may be
    // unset. It fills over the minimum wait and the second after it, then completes at the load.
    engine::Ref<engine::RectTransform> _progressFill;

    // The routine (not started; start it on this component): shows the screen, waits until
    // `timeDelay` seconds of game time have passed or an app-open ad is ready, offers the ad, waits
    // 1 s more (less if a shown ad closes sooner), loads `nameScene` replacing the loaded scenes,
    // hides the screen, switches the banner on and calls `callBack` if set.
    engine::Routine LoadSceneByNameProgress(std::string nameScene, float timeDelay, Action callBack);

protected:
    void Update() override;

private:
    void Progress(float share);

    engine::Tween pulse_;
    // Game time the bar started filling (negative while no loading screen is up) and how long the
    // wait is expected to last, seconds.
    double progressFrom_ = -1;
    float progressFor_ = 0;
};

}  // namespace Varnexa
