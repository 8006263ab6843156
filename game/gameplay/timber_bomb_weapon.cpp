/*
 * Runs a settable countdown with the frame step, a coroutine and a delayed call. OnInput changes
 * _timeer until a touch on the start control sets isClock and launches ClockTime, which counts the
 * same field down to zero. The blast then schedules OnRespawn, which restores the idle state;
 * enabling the weapon goes through OnRespawn too.
 */
#include "game/gameplay/timber_bomb_weapon.hpp"

#include <cmath>
#include <cstdio>

#include "engine/input/input.hpp"
#include "engine/physics/collider_2d.hpp"

namespace Varnexa {

void TimberBombWeapon::Start() {
    _mainCamera = engine::Ref<engine::Camera>(engine::Camera::main());
}

// Also recovers from a count that OnDisable cut short: OnRespawn clears isClock, which would
// otherwise keep blocking input.
void TimberBombWeapon::OnEnable() {
    OnRespawn();
}

void TimberBombWeapon::OnDisable() {
    // Hiding cancels a running count and a pending rearm.
    CancelInvoke();
    StopAllCoroutines();
}

void TimberBombWeapon::OnRespawn() {
    if (_bomb) _bomb->SetActive(true);
    if (_par) _par->SetActive(false);
    _timeer = 5;
    SetClockText("00:05");
    isClock = false;
}

void TimberBombWeapon::OnInput() {
    if (isClock || !engine::Input::GetMouseButtonDown(0)) return;
    engine::Camera* camera = _mainCamera.Get();
    if (!camera) return;
    engine::Vector2 screen = engine::Input::mousePosition();
    engine::Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    engine::Collider2D* hit = engine::Physics2D::OverlapPoint(world.XY());
    if (!hit) return;
    const std::string& name = hit->gameObject().name();
    if (name == "Increase") {
        Play(_clipClick);
        if (_timeer >= 60) return;
        _timeer += 1;
        SetClockText(ReturnTimeWithMinute(_timeer));
    } else if (name == "Reduce") {
        Play(_clipClick);
        if (_timeer <= 1) return;
        _timeer -= 1;
        SetClockText(ReturnTimeWithMinute(_timeer));
    } else if (name == "Start") {
        Play(_clipClick);
        // Stays set after ClockTime ends, so touches are ignored until OnRespawn runs.
        isClock = true;
        StartCoroutine(ClockTime());
    }
}

engine::Routine TimberBombWeapon::ClockTime() {
    Play(_clipStart);
    while (_timeer > 0) {
        co_await engine::WaitForSeconds(1);
        _timeer -= 1;
        // Set to 3, the count ticks at 2, plays the end sound at 1 and explodes at 0; set to 1, it
        // goes straight to the blast.
        if (_timeer > 1) {
            Play(_clipTime);
        } else if (_timeer == 1) {
            Play(_clipEndTime);
        } else {
            Play(_clipExplosion);
            if (_bomb) _bomb->SetActive(false);
            if (_par) _par->SetActive(true);
            // Rearming waits for the explosion sound plus two seconds: a 1.5 second clip gives
            // 3.5, no clip gives 2.
            float blast = _clipExplosion ? _clipExplosion->length() : 0.0f;
            Invoke("OnRespawn", blast + 2.0f, [this] { OnRespawn(); });
        }
        SetClockText(ReturnTimeWithMinute(_timeer));
    }
}

std::string TimberBombWeapon::ReturnTimeWithMinute(float timer) {
    // For 75, 75 / 60 gives 1 minute and 75 - 60 leaves 15 seconds, so "01:15".
    int minutes = static_cast<int>(timer) / 60;
    float seconds = timer - 60.0f * static_cast<float>(minutes);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, static_cast<int>(std::lround(seconds)));
    return text;
}

void TimberBombWeapon::SetClockText(std::string text) {
    if (engine::Text* t = _txtTime.Get()) t->text = std::move(text);
}

void TimberBombWeapon::Play(const engine::AudioClipRef& clip) {
    if (engine::AudioSource* source = _audioSource.Get()) source->PlayOneShot(clip, 1.0f);
}

}  // namespace Varnexa
