#pragma once
// Burst: a tap fires numberBurst shots _timePerShoot apart, taken from the magazine at once.
#include "game/gameplay/fire_command/gun_command.hpp"
#include "game/gameplay/pending_actions.hpp"

namespace Varnexa {

class FireBurstCommand : public GunCommand {
public:
    // Minimum time between two bursts, seconds; a burst needs strictly more.
    float _timeNextFire = 0.4f;
    int numberBurst = 3;
    // Spacing of the shots of one burst, seconds.
    float _timePerShoot = 0.08f;

    // Takes min(numberBurst, bullets) bullets at once (all numberBurst with infinite ammunition)
    // and fires that many shots _timePerShoot apart: the first at once, the rest scheduled on GameMgr.
    void Execute(int& bulletNumber) override;
    // Stops the shots still pending (the owning gun is being hidden or destroyed).
    void CancelPending() { _pending.CancelAll(); }

private:
    PendingActions _pending;
};

}  // namespace Varnexa
