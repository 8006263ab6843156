#pragma once
// Automatic fire: called every frame while the finger is held; at most one shot per interval.
#include "game/gameplay/fire_command/gun_command.hpp"

namespace Varnexa {

class FireAutoCommand : public GunCommand {
public:
    // Minimum time between two shots, seconds.
    float _timeBetweenFire = 0.1f;

    // Fires one shot when the magazine has a bullet (or ammunition is infinite) and this is the
    // first shot (_timeFire -1) or at least _timeBetweenFire has passed.
    void Execute(int& bulletNumber) override;
};

}  // namespace Varnexa
