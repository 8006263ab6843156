#pragma once
// The weapon screen's flash on a flashing shot: the full-screen overlay flashes and the phone's
// torch strobes (on, 0.05 s, off). With reduced flashing the overlay stays dark and the torch
// strobes at most once in _reducedFlashGap of real time. Leaving the screen, or the app, stops a
// strobe mid-flash: the torch must not stay lit. On the weapon screen's Parts.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/graphic.hpp"

namespace Varnexa {

class ScreenFlash : public engine::Component {
public:
    // Full-screen flash overlay; its colour's opacity is animated.
    engine::Ref<engine::Image> _flashImg;
    // With reduced flashing on, the least real time, in seconds, between two flashes shown.
    float _reducedFlashGap = 1.0f / 3.0f;

    // One flashing shot: flashes the overlay and restarts the torch strobe.
    void OnFlash();
    // The torch on, 0.05 s, off, one frame. Torch failures are ignored.
    engine::Routine FlashMobile();
    // Stops the strobe and switches the torch off if the strobe left it on.
    void TorchOff();

protected:
    void OnDisable() override;
    void OnApplicationFocus(bool focus) override;

private:
    engine::RoutineHandle _flashRoutine;
    // Unscaled time of the last flash shown.
    double _lastFlashShown = -1e9;
    // The strobe switched the torch on and has not switched it off yet.
    bool _torchLit = false;
};

}  // namespace Varnexa
