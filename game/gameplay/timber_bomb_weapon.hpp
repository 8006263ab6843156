#pragma once
// The timer bomb: the user sets 1 to 60 seconds with the "Increase" and "Reduce" controls on the
// bomb, starts it with "Start", hears it tick, sees it explode at zero, and it rearms at five
// seconds once the blast has died down. It follows no mode topics and uses no magazine.
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/graphic.hpp"
#include "game/gameplay/weapon.hpp"

namespace Varnexa {

class TimberBombWeapon : public Weapon {
public:
    // The clock shown on the bomb.
    engine::Ref<engine::Text> _txtTime;
    // The explosion effect, shown after the blast.
    engine::Ref<engine::GameObject> _par;
    // The bomb's body, hidden after the blast.
    engine::Ref<engine::GameObject> _bomb;
    // The main camera, taken at start (for touches on the controls).
    engine::Ref<engine::Camera> _mainCamera;
    // Seconds set, and during the count seconds left; a whole number from 0 to 60.
    float _timeer = 5;
    // The count is running.
    bool isClock = false;
    engine::AudioClipRef _clipClick;
    engine::AudioClipRef _clipStart;
    engine::AudioClipRef _clipTime;
    engine::AudioClipRef _clipEndTime;
    engine::AudioClipRef _clipExplosion;

    // Handles a touch on the clock controls (the frame step's only action).
    void OnInput();
    // The count: start sound, a tick per second, the end tick at one second left, the blast at zero.
    engine::Routine ClockTime();
    // Whole minutes and seconds as "mm:ss" (seconds rounded): 5 → "00:05", 60 → "01:00".
    static std::string ReturnTimeWithMinute(float timer);
    // Rearms: bomb shown, blast hidden, five seconds, idle.
    void OnRespawn();

protected:
    // These replace the weapon's own enable and disable steps.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override { OnInput(); }

private:
    void SetClockText(std::string text);
    void Play(const engine::AudioClipRef& clip);
};

}  // namespace Varnexa
