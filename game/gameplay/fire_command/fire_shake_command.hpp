#pragma once
// Shake command: plays the shake sound, nothing else. The gun fires its single command on a shake
// instead, so nothing calls this one today.
#include "game/gameplay/fire_command/gun_command.hpp"

namespace Varnexa {

class FireShakeCommand : public GunCommand {
public:
    float _timeBetweenFire = 0.2f;

    // Plays _audio once when _timeFire is unset or the interval has passed; touches no magazine
    // and never changes _timeFire, so every call plays.
    void Execute(int& bulletNumber) override;
};

}  // namespace Varnexa
