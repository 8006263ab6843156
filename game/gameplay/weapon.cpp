/*
 * Keeps a weapon's fire mode, magazine and shake filter. OnEnable resets them and subscribes to
 * the bus, whose mode topics write _currentType; LateUpdate reads that field and calls OnShake
 * when the acceleration strays far enough from its filtered value. Refills go through _refills, so
 * hiding or destroying the weapon can stop them.
 */
#include "game/gameplay/weapon.hpp"

#include <algorithm>

#include "engine/input/input.hpp"
#include "game/gameplay/weapon_topics.hpp"

namespace Varnexa {

using Base::DesignPattern::Observer;

namespace {
Observer::CallBackObsever Bind(Weapon* w, void (Weapon::*method)(Base::DesignPattern::ObserverParam*)) {
    return Observer::CallBackObsever::Of(w, method);
}
}  // namespace

void Weapon::OnEnable() {
    // Squared once only: 2 becomes 4, and a second enable without the flag would make it 16.
    if (!_thresholdSquared) {
        _thresholdSquared = true;
        shakeDetectionThreshold *= shakeDetectionThreshold;
    }
    lowPassFilterFactor = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;
    // Starting at the present reading keeps an old filter value from passing for a shake.
    lowPassValue = engine::Input::acceleration();
    _currentType = FireType::Single;
    NumberBullet = _NumberAmor;
    if (Observer* bus = Observer::Instance()) {
        bus->AddObserver(WeaponTopics::OnSingleChange, Bind(this, &Weapon::OnSingleChange));
        bus->AddObserver(WeaponTopics::OnBurstChange, Bind(this, &Weapon::OnChangeBurst));
        bus->AddObserver(WeaponTopics::OnAutoChange, Bind(this, &Weapon::OnChangeAuto));
        bus->AddObserver(WeaponTopics::OnShakeChange, Bind(this, &Weapon::OnChangeShake));
        bus->AddObserver(WeaponTopics::OnFire, Bind(this, &Weapon::OnFire));
    }
}

void Weapon::OnDisable() {
    // The next showing starts with a full magazine; a refill still due would add to it unseen.
    _refills.CancelAll();
    if (Observer* bus = Observer::Instance()) {
        bus->RemoveObserver(WeaponTopics::OnSingleChange, Bind(this, &Weapon::OnSingleChange));
        bus->RemoveObserver(WeaponTopics::OnBurstChange, Bind(this, &Weapon::OnChangeBurst));
        bus->RemoveObserver(WeaponTopics::OnAutoChange, Bind(this, &Weapon::OnChangeAuto));
        bus->RemoveObserver(WeaponTopics::OnShakeChange, Bind(this, &Weapon::OnChangeShake));
        bus->RemoveObserver(WeaponTopics::OnFire, Bind(this, &Weapon::OnFire));
    }
}

void Weapon::OnDestroy() {
    _refills.CancelAll();
}

void Weapon::LateUpdate() {
    if (_currentType != FireType::Shake) return;
    engine::Vector3 a = engine::Input::acceleration();
    // Per frame, not scaled by the frame time: the factor assumes one sample per frame.
    float t = std::clamp(lowPassFilterFactor, 0.0f, 1.0f);
    lowPassValue = engine::Vector3::Lerp(lowPassValue, a, t);
    // Taken after the filter has moved. With the default factor of 1/60, a jump of 2.1 g leaves
    // 2.1 * 59/60 = 2.065, squared about 4.26, which passes the squared threshold of 4. Several
    // frames in a row can pass, each calling OnShake.
    engine::Vector3 d = a - lowPassValue;
    if (d.SqrLength() >= shakeDetectionThreshold) OnShake();
}

void Weapon::OnFire(ObserverParam*) {}
void Weapon::OnSingleChange(ObserverParam*) {
    _currentType = FireType::Single;
}
void Weapon::OnChangeBurst(ObserverParam*) {
    _currentType = FireType::Burst;
}
void Weapon::OnChangeAuto(ObserverParam*) {
    _currentType = FireType::Auto;
}
void Weapon::OnChangeShake(ObserverParam*) {
    _currentType = FireType::Shake;
}

void Weapon::ScheduleRefill() {
    _refills.Start(
        1.0f,
        [this] {
            // Assigned rather than added, so overlapping refills still end at _NumberAmor, and set
            // before OnRefilled so an override sees the new count.
            NumberBullet = _NumberAmor;
            OnRefilled();
        },
        "magazine refill");
}

}  // namespace Varnexa
