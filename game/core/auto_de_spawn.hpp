#pragma once
// Gives a pooled copy back to the pool a fixed time after it was activated.
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

namespace Varnexa {

class AutoDeSpawn : public engine::Component {
public:
    // Seconds from activation to return.
    float timeDelay = 0;
    // true: the delay runs in real time; false: in scaled game time.
    bool ignoreTimescale = false;
    // Greater than 0: the copy is never returned by this component.
    float probalityNoDespawn = -1;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine DeSpawn();
};

}  // namespace Varnexa
