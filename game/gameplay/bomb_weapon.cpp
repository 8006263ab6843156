/*
 * Fires the bomb on a press or a shake and schedules a refill when that shot leaves it empty.
 */
#include "game/gameplay/bomb_weapon.hpp"

#include "engine/input/input.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "game/screen/ui_checking.hpp"

namespace Varnexa {

bool BombWeapon::Empty() const {
    return NumberBullet <= 0 && !GameSettingMgr::_Infinity();
}

void BombWeapon::Start() {
    _bombCmd.Setup(_audioSource, _audioBomb, nullptr, nullptr);
}

void BombWeapon::Update() {
    // Returning here while empty keeps the check below from scheduling another refill on each
    // frame of the wait.
    if (Empty()) return;
    if (engine::Input::GetMouseButtonDown(0) && !UIChecking::IsPointerOverUIElement()) {
        _bombCmd.Execute(NumberBullet);
    }
    if (Empty()) ScheduleRefill();
}

void BombWeapon::OnShake() {
    if (Empty()) return;
    _bombCmd.Execute(NumberBullet);
    if (Empty()) ScheduleRefill();
}

}  // namespace Varnexa
