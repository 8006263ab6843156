#include "game/gameplay/gun_weapon.hpp"

#include "engine/input/input.hpp"
#include "game/design_pattern/pooling_object.hpp"
#include "game/manager/game_setting_mgr.hpp"
#include "game/utilities/ui_checking.hpp"

namespace Varnexa {

bool GunWeapon::Empty() const {
    return NumberBullet <= 0 && !GameSettingMgr::_Infinity();
}

void GunWeapon::Start() {
    _SocketEjection = engine::Ref<engine::GameObject>(gameObject().FindChild("SocketEjection"));
    if (_SocketEjection && prefabProjectile) {
        engine::Vector3 p = _SocketEjection->localPosition();
        // Casings fly in front of the gun's picture.
        _SocketEjection->SetLocalPosition({p.x, p.y, 1});
        _singleCmd.Setup(_audioSource, _audioFire, _SocketEjection, prefabProjectile);
        _burstCmd.Setup(_audioSource, _audioFire, _SocketEjection, prefabProjectile);
        _autoCmd.Setup(_audioSource, _audioFire, _SocketEjection, prefabProjectile);
        _shakeCmd.Setup(_audioSource, _audioShake, _SocketEjection, prefabProjectile);
        // Enough casings for the longest flights at the highest rate, made before the first shot.
        if (auto* pool = Base::DesignPattern::PoolingObject::Instance())
            pool->Prewarm(*prefabProjectile, kCasingsInFlight);
    } else {
        _singleCmd.Setup(_audioSource, _audioFire, nullptr, nullptr);
        _burstCmd.Setup(_audioSource, _audioFire, nullptr, nullptr);
        _autoCmd.Setup(_audioSource, _audioFire, nullptr, nullptr);
        _shakeCmd.Setup(_audioSource, _audioShake, nullptr, nullptr);
    }
}

void GunWeapon::Update() {
    if (Empty()) return;
    if (engine::Input::GetMouseButtonDown(0) && !UIChecking::IsPointerOverUIElement()) {
        if (_currentType == FireType::Single) {
            _singleCmd.Execute(NumberBullet);
        } else if (_currentType == FireType::Burst) {
            _burstCmd.Execute(NumberBullet);
        }
    } else if (_currentType == FireType::Auto && engine::Input::GetMouseButton(0) &&
               !UIChecking::IsPointerOverUIElement()) {
        _autoCmd.Execute(NumberBullet);
    }
    // Reached only while the magazine had bullets, so a refill is scheduled once per emptying.
    if (Empty()) ScheduleRefill();
}

void GunWeapon::OnShake() {
    if (Empty()) return;
    _singleCmd.Execute(NumberBullet);
    if (Empty()) ScheduleRefill();
}

void GunWeapon::OnDestroy() {
    _burstCmd.CancelPending();
    Weapon::OnDestroy();
}

}  // namespace Varnexa
