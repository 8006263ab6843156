#include "game/gameplay/gun_weapon.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/application.hpp"
#include "engine/input/input.hpp"
#include "game/core/pooling_object.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "game/gameplay/bullet_effect.hpp"
#include "game/screen/ui_checking.hpp"

namespace Varnexa {

bool GunWeapon::Empty() const {
    return NumberBullet <= 0 && !GameSettingMgr::_Infinity();
}

size_t GunWeapon::CasingsInFlight() const {
    const BulletEffect* flight = prefabProjectile ? prefabProjectile->GetComponent<BulletEffect>() : nullptr;
    if (!flight || !(flight->_gravityByX > 0)) return kCasingsInFlight;
    int fps = engine::Application::targetFrameRate();
    double frame = 1.0 / (fps > 0 ? fps : 60);
    // The fastest, steepest launch (speed |(6, 0.15)|) stays out longest; the pool gets it back on
    // the frame after it settles.
    double airborne = flight->LongestFlightSeconds(std::hypot(6.0, 0.15)) + frame;
    // Shots within `airborne` seconds when `perCycle` shots can come every `cycle` seconds.
    auto shots = [&](double cycle, int perCycle) {
        cycle = std::max(cycle, frame);
        return static_cast<size_t>(std::floor(airborne / cycle) + 1) *
               static_cast<size_t>(std::max(perCycle, 0));
    };
    size_t most =
        std::max({shots(_singleCmd._timeNextFire, 1), shots(_burstCmd._timeNextFire, _burstCmd.numberBurst),
                  shots(_autoCmd._timeBetweenFire, 1)});
    return most + 1;
}

void GunWeapon::Start() {
    engine::Ref<WeaponAction> action(gameObject().GetComponent<WeaponAction>());
    _singleCmd._action = _burstCmd._action = _autoCmd._action = action;
    _SocketEjection = engine::Ref<engine::GameObject>(gameObject().FindChild("SocketEjection"));
    if (_SocketEjection && prefabProjectile) {
        engine::Vector3 p = _SocketEjection->localPosition();
        // Casings fly in front of the gun's picture.
        _SocketEjection->SetLocalPosition({p.x, p.y, 1});
        _singleCmd.Setup(_audioSource, _audioFire, _SocketEjection, prefabProjectile);
        _burstCmd.Setup(_audioSource, _audioFire, _SocketEjection, prefabProjectile);
        _autoCmd.Setup(_audioSource, _audioFire, _SocketEjection, prefabProjectile);
        _shakeCmd.Setup(_audioSource, _audioShake, _SocketEjection, prefabProjectile);
        // Enough casings for the longest flights at this gun's highest rate, made before the first
        // shot, so sustained fire in any mode reuses them.
        if (auto* pool = Base::DesignPattern::PoolingObject::Instance())
            pool->Prewarm(*prefabProjectile, CasingsInFlight());
    } else {
        _singleCmd.Setup(_audioSource, _audioFire, nullptr, nullptr);
        _burstCmd.Setup(_audioSource, _audioFire, nullptr, nullptr);
        _autoCmd.Setup(_audioSource, _audioFire, nullptr, nullptr);
        _shakeCmd.Setup(_audioSource, _audioShake, nullptr, nullptr);
    }
}

void GunWeapon::Update() {
    if (Empty()) {
        // Taps do not fire in shake mode, so they do not dry-fire either.
        if (_currentType != FireType::Shake && engine::Input::GetMouseButtonDown(0) &&
            !UIChecking::IsPointerOverUIElement())
            Play(_audioEmpty);
        return;
    }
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

void GunWeapon::Play(const engine::AudioClipRef& clip) {
    if (engine::AudioSource* source = _audioSource.Get(); source && clip) source->PlayOneShot(clip, 1.0f);
}

void GunWeapon::OnRefilled() {
    Play(_audioReload);
}

void GunWeapon::OnShake() {
    if (Empty()) return;
    _singleCmd.Execute(NumberBullet);
    if (Empty()) ScheduleRefill();
}

void GunWeapon::OnDisable() {
    _burstCmd.CancelPending();
    Weapon::OnDisable();
}

void GunWeapon::OnDestroy() {
    _burstCmd.CancelPending();
    Weapon::OnDestroy();
}

}  // namespace Varnexa
