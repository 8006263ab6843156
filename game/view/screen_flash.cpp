#include "game/view/screen_flash.hpp"

#include <algorithm>

#include "engine/core/time.hpp"
#include "engine/device/torch.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_tweens.hpp"
#include "game/data/game_setting_mgr.hpp"

namespace Varnexa {

void ScreenFlash::OnFlash() {
    // Reduced flashing keeps the screen from flashing at all: a full-screen flash at shot rate is
    // the kind that can trigger seizures, however rarely it comes. The shot still reads as a shot
    // from its muzzle flash and glow, which cover a small part of the screen.
    const bool reduced = GameSettingMgr::_ReduceFlash();
    engine::Image* overlay = _flashImg.Get();
    if (overlay && !reduced) {
        engine::Tweens::Kill(*overlay);
        float d = std::clamp((1.0f - overlay->color.a) * 0.05f, 0.001f, 0.05f);
        // A tween's completion runs only while its target lives, so the plain pointer is safe, and
        // small enough that the callback needs no heap (this runs on every shot).
        engine::UITweens::DOFade(*overlay, 0.8f, d).OnComplete([overlay] {
            engine::UITweens::DOFade(*overlay, 0, 0.05f);
        });
    } else if (overlay && overlay->color.a > 0) {
        // Switched on mid-flash: the flash under way goes at once.
        engine::Tweens::Kill(*overlay);
        overlay->color.a = 0;
    }
    // The torch strobes at most once in a third of a real second when reduced, so no second of
    // any length holds more than three, whatever the time scale.
    double now = engine::Time::unscaledTime();
    if (reduced && now - _lastFlashShown <= _reducedFlashGap) return;
    _lastFlashShown = now;
    // A strobe still waiting is dropped with its "off": the new one turns the light off later.
    StopCoroutine(_flashRoutine);
    _flashRoutine = StartCoroutine(FlashMobile());
}

engine::Routine ScreenFlash::FlashMobile() {
    _torchLit = true;  // also after a failed "on": an "off" is then harmless
    try {
        engine::Torch::On();
    } catch (...) {  // no flashlight or no permission: the screen flash is enough
    }
    co_await engine::WaitForSeconds(0.05f);
    _torchLit = false;
    try {
        engine::Torch::Off();
    } catch (...) {
    }
    co_await engine::NextFrame();
}

void ScreenFlash::TorchOff() {
    StopCoroutine(_flashRoutine);
    _flashRoutine = {};
    if (!_torchLit) return;
    _torchLit = false;
    try {
        engine::Torch::Off();
    } catch (...) {
    }
}

void ScreenFlash::OnDisable() {
    TorchOff();
}

void ScreenFlash::OnApplicationFocus(bool focus) {
    if (!focus) TorchOff();
}

}  // namespace Varnexa
