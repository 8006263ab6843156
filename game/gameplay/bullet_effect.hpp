#pragma once
// On casing templates: flies an ejected casing along a ballistic arc with spin and gives it back
// to the pool once it has left the screen to the left.
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/vector.hpp"

namespace Varnexa {

class BulletEffect : public engine::Component {
public:
    // Spin range, degrees per frame.
    float _MaxRotate = 12;
    float _MinRotate = 4;
    // Unused; each flight keeps its own spin.
    float _rotateSpeed = 0;
    // Pull toward -x, units per second².
    float _gravityByX = 9.81f;

    // The flight routine for `direction`; the caller starts it on this component. Positive y spins
    // counter-clockwise, otherwise clockwise. The launch angle's degrees go into sin and cos as if
    // they were radians: that spread (from straight up to about 109° toward +x) is the intended look.
    // `scale` stretches the whole arc (launch speed and pull alike) about its start at the origin, for a
    // casing drawn at that size, so the flight keeps its shape relative to the weapon.
    engine::Routine OnEffect(engine::Vector3 direction, float scale = 1);
    // Starts OnEffect(direction) on this component.
    void OnSpawn(engine::Vector3 direction) { StartCoroutine(OnEffect(direction)); }

protected:
    void OnDisable() override { StopAllCoroutines(); }
};

}  // namespace Varnexa
