#pragma once
// The kick of a shot: a short move and rotation of a transform away from its rest pose and back.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "game/core/singleton.hpp"

namespace Varnexa {

class CameraController : public Base::DesignPattern::SingletonBehaviour<CameraController> {
public:
    // The transform that is kicked.
    engine::Ref<engine::GameObject> _gun;
    // Seconds of the kick out, and of the return.
    float _timeChange = 0.05f;
    float _timeSmooth = 0.12f;
    // World rest and kicked positions.
    engine::Vector3 posDefault;
    engine::Vector3 posEffect;
    // Rest and kicked rotations, Euler angles in degrees.
    engine::Vector3 eulerDefault;
    engine::Vector3 eulerEffect;

    // Restarts the kick from wherever _gun is: out to the kicked pose over _timeChange, then back to
    // rest over _timeSmooth, both with the flash ease. Nothing when _gun is unset.
    void OnCameraShake();

protected:
    void OnDestroy() override;

private:
    void OnKickedOut();
    void OnTurnedOut();
};

}  // namespace Varnexa
