#pragma once
// The base of every weapon component: the magazine, the descriptive data, the weapon's audio
// source, the current fire mode (following the play view's mode topics) and shake detection from
// the accelerometer.
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "game/core/observer.hpp"
#include "game/gameplay/fire_type.hpp"
#include "game/gameplay/pending_actions.hpp"
#include "game/gameplay/weapon_data.hpp"

namespace Varnexa {

class Weapon : public engine::Component {
public:
    using ObserverParam = Base::DesignPattern::ObserverParam;

    // Magazine size.
    int _NumberAmor = 1;
    // Bullets left in the magazine.
    int NumberBullet = 0;
    WeaponData _data;
    // Every shot and explosion of this weapon plays here.
    engine::Ref<engine::AudioSource> _audioSource;
    // Assumed accelerometer sampling interval, seconds.
    float accelerometerUpdateInterval = 1.0f / 60.0f;
    // Width of the low-pass filter, seconds.
    float lowPassKernelWidthInSeconds = 1.0f;
    // Shake threshold in g; squared on the first enable and compared with squared deviations.
    float shakeDetectionThreshold = 2.0f;
    float lowPassFilterFactor = 0;
    // Low-pass filtered acceleration, g.
    engine::Vector3 lowPassValue;
    FireType _currentType = FireType::Single;

    // A shake was detected (shake mode only). Empty here.
    virtual void OnShake() {}
    // Handler of "OnFire"; empty.
    virtual void OnFire(ObserverParam* data);

    // Handlers of the mode topics: each sets the mode and ignores the payload.
    void OnSingleChange(ObserverParam* data);
    void OnChangeBurst(ObserverParam* data);
    void OnChangeAuto(ObserverParam* data);
    void OnChangeShake(ObserverParam* data);

protected:
    // Full magazine, single mode, fresh filter, subscribed to the mode topics and "OnFire".
    void OnEnable() override;
    // Unsubscribes (skipped once the bus is gone) and drops a pending refill: the next enable
    // fills the magazine anyway, and a late refill would put it out of step with the strip.
    void OnDisable() override;
    // The shake check, after every frame step, in shake mode only.
    void LateUpdate() override;
    void OnDestroy() override;

    // Refills the magazine to _NumberAmor after 1 second of game time, from GameMgr; cancelled
    // when the weapon is hidden or destroyed first.
    void ScheduleRefill();
    // The magazine was just refilled by ScheduleRefill. Nothing here.
    virtual void OnRefilled() {}

    // The delayed refills of this weapon.
    PendingActions _refills;

private:
    bool _thresholdSquared = false;
};

}  // namespace Varnexa
