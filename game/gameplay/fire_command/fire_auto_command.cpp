/*
 * Gates held fire by magazine and interval before GunCommand produces the shot; with an interval
 * of 0.5, a shot at 2 allows the next at 2.5.
 */
#include "game/gameplay/fire_command/fire_auto_command.hpp"

#include "game/data/game_setting_mgr.hpp"

namespace Varnexa {

void FireAutoCommand::Execute(int& bulletNumber) {
    bool infinity = GameSettingMgr::_Infinity();
    if (bulletNumber <= 0 && !infinity) return;
    float now = Now();
    if (_timeFire >= 0 && now < _timeFire + _timeBetweenFire) return;
    if (!infinity) bulletNumber -= 1;
    _timeFire = now;
    Shot(ShotOrder::EffectsFirst);
}

}  // namespace Varnexa
