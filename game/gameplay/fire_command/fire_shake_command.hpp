#pragma once
// Shake command: plays the shake sound, nothing else. The gun fires its single command on a shake
// instead, so nothing calls this one today.
#include "game/gameplay/fire_command/command.hpp"

namespace Varnexa {

class FireShakeCommand : public Command {
public:
    float _timeBetweenFire = 0.2f;
    // Never changed, so every call plays.
    float _timeFire = -1;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::AudioClipRef _audio;
    engine::Ref<engine::GameObject> _SocketEjection;
    engine::Ref<engine::GameObject> prefabProjectile;

    // Plays _audio once when _timeFire is unset or the interval has passed; touches no magazine.
    void Execute(int& bulletNumber) override;
    void Setup(engine::Ref<engine::AudioSource> audioSource, engine::AudioClipRef audioClip,
               engine::Ref<engine::GameObject> _SocketEjection,
               engine::Ref<engine::GameObject> bullet) override;
};

}  // namespace Varnexa
