/*
 * Runs the kick as two separate tween chains on one object, a move and a rotation; the end of each
 * outward leg starts that chain's own return.
 */
#include "game/gameplay/camera_controller.hpp"

#include "engine/core/game_object.hpp"
#include "engine/tween/tween.hpp"

namespace Varnexa {

void CameraController::OnCameraShake() {
    engine::GameObject* gun = _gun.Get();
    if (!gun) return;
    // Clears what is left of the previous kick; otherwise its return leg would keep pulling toward
    // rest while the new one pulls outward, since shots can come faster than a kick settles.
    engine::Tweens::Kill(*gun);
    engine::Tweens::DOMove(*gun, posEffect, _timeChange).SetEase(engine::Ease::Flash).OnComplete([this] {
        OnKickedOut();
    });
    engine::Tweens::DORotate(*gun, eulerEffect, _timeChange).SetEase(engine::Ease::Flash).OnComplete([this] {
        OnTurnedOut();
    });
}

void CameraController::OnKickedOut() {
    if (engine::GameObject* gun = _gun.Get()) {
        engine::Tweens::DOMove(*gun, posDefault, _timeSmooth).SetEase(engine::Ease::Flash);
    }
}

void CameraController::OnTurnedOut() {
    if (engine::GameObject* gun = _gun.Get()) {
        engine::Tweens::DORotate(*gun, eulerDefault, _timeSmooth).SetEase(engine::Ease::Flash);
    }
}

// The completion callbacks point at this component: they must not outlive it.
void CameraController::OnDestroy() {
    if (engine::GameObject* gun = _gun.Get()) engine::Tweens::Kill(*gun);
    SingletonBehaviour::OnDestroy();
}

}  // namespace Varnexa
