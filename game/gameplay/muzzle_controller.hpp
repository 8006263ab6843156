#pragma once
// On muzzle-flash and explosion effects: hands the effect back to the pool a fixed time after it
// was shown.
#include "engine/core/component.hpp"

namespace Varnexa {

class MuzzleController : public engine::Component {
public:
    // Lifetime of the effect before it returns to the pool, seconds of game time.
    float _TimeAddToPooling = 2.0f;

    // Gives the effect's object to the pool (which deactivates it).
    void OnAddPooling();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Varnexa
