#pragma once
// Automatic fire: called every frame while the finger is held; at most one shot per interval.
#include "game/gameplay/fire_command/command.hpp"

namespace Varnexa {

class FireAutoCommand : public Command {
public:
    // Minimum time between two shots, seconds.
    float _timeBetweenFire = 0.1f;
    engine::Ref<engine::GameObject> _muzzlePrefab;
    engine::Ref<engine::GameObject> _pointMuzzle;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::AudioClipRef _audio;
    // Game time of the last shot; -1 before the first, which is always allowed.
    float _timeFire = -1;
    engine::Ref<engine::GameObject> _SocketEjection;
    engine::Ref<engine::GameObject> prefabProjectile;

    // Fires one shot when the magazine has a bullet (or ammunition is infinite) and this is the
    // first shot or at least _timeBetweenFire has passed.
    void Execute(int& bulletNumber) override;
    void Setup(engine::Ref<engine::AudioSource> audioSource, engine::AudioClipRef audioClip,
               engine::Ref<engine::GameObject> _SocketEjection,
               engine::Ref<engine::GameObject> bullet) override;
};

}  // namespace Varnexa
