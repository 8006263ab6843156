#pragma once
// Burst: a tap fires numberBurst shots _timePerShoot apart, taken from the magazine at once.
#include "game/gameplay/fire_command/command.hpp"
#include "game/gameplay/pending_actions.hpp"

namespace Varnexa {

class FireBurstCommand : public Command {
public:
    // Minimum time between two bursts, seconds; a burst needs strictly more.
    float _timeNextFire = 0.4f;
    int numberBurst = 3;
    // Spacing of the shots of one burst, seconds.
    float _timePerShoot = 0.08f;
    engine::Ref<engine::GameObject> _muzzlePrefab;
    engine::Ref<engine::GameObject> _pointMuzzle;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::AudioClipRef _audio;
    float _timeFire = -1;
    engine::Ref<engine::GameObject> _SocketEjection;
    engine::Ref<engine::GameObject> prefabProjectile;

    // Takes min(numberBurst, bullets) bullets at once (all numberBurst with infinite ammunition)
    // and schedules that many shots on GameMgr, _timePerShoot apart, the first on the next frame.
    void Execute(int& bulletNumber) override;
    void Setup(engine::Ref<engine::AudioSource> audioSource, engine::AudioClipRef audioClip,
               engine::Ref<engine::GameObject> _SocketEjection,
               engine::Ref<engine::GameObject> bullet) override;
    // Stops the shots still pending (the owning gun is being destroyed).
    void CancelPending() { _pending.CancelAll(); }

private:
    // One shot of a burst: topics first, then effects, kick, sound and pulse.
    void ShotOfBurst();
    PendingActions _pending;
};

}  // namespace Varnexa
