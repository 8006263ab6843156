/*
 * Gates a tap by magazine and interval before GunCommand produces the shot; a refused tap changes
 * neither the bullet count nor _timeFire.
 */
#include "game/gameplay/fire_command/fire_single_command.hpp"

#include "game/data/game_setting_mgr.hpp"

namespace Varnexa {

void FireSingleCommand::Execute(int& bulletNumber) {
    bool infinity = GameSettingMgr::_Infinity();
    if (bulletNumber <= 0 && !infinity) return;
    float now = Now();
    if (now <= _timeFire + _timeNextFire) return;
    _timeFire = now;
    if (!infinity) bulletNumber -= 1;
    Shot(ShotOrder::EffectsFirst);
}

}  // namespace Varnexa
