#include "game/gameplay/fire_command/fire_burst_command.hpp"

#include <algorithm>

#include "game/data/game_setting_mgr.hpp"

namespace Varnexa {

void FireBurstCommand::Execute(int& bulletNumber) {
    bool infinity = GameSettingMgr::_Infinity();
    if (bulletNumber <= 0 && !infinity) return;
    float now = Now();
    if (now <= _timeFire + _timeNextFire) return;
    _timeFire = now;
    int count = numberBurst;
    if (!infinity) {
        // The whole burst leaves the magazine before its first shot sounds.
        // A negative burst size takes nothing (it would otherwise add bullets).
        count = std::max(0, std::min(numberBurst, bulletNumber));
        bulletNumber -= count;
    }
    if (count < 1) return;
    // The first shot goes off with the tap, as a single shot does: the back key on the next frame
    // hides the gun and drops what is still to come, but never the shot the player tapped.
    Shot(ShotOrder::TopicsFirst);
    for (int i = 1; i < count; ++i) {
        _pending.Start(
            _timePerShoot * static_cast<float>(i), [this] { Shot(ShotOrder::TopicsFirst); }, "burst shot");
    }
}

}  // namespace Varnexa
