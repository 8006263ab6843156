#pragma once
// Single shot: one shot per tap, at most one per interval.
#include "game/gameplay/fire_command/gun_command.hpp"

namespace Varnexa {

class FireSingleCommand : public GunCommand {
public:
    // Minimum time between two shots, seconds; a shot needs strictly more.
    float _timeNextFire = 0.2f;

    // Fires one shot (effects first, then topics, kick, sound and pulse) when the magazine has a
    // bullet (or ammunition is infinite) and more than _timeNextFire has passed.
    void Execute(int& bulletNumber) override;
};

}  // namespace Varnexa
