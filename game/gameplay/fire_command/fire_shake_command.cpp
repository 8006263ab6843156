/*
 * Plays the shake sound behind an interval check that reads _timeFire without updating it.
 */
#include "game/gameplay/fire_command/fire_shake_command.hpp"

namespace Varnexa {

void FireShakeCommand::Execute(int&) {
    if (_timeFire < 0 || Now() >= _timeFire + _timeBetweenFire) PlayOnce(_audioSource, _audio);
}

}  // namespace Varnexa
