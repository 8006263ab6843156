#pragma once
// One explosion of a bomb: effect, kick, sound, the shot topics, and a haptic pulse a moment later.
#include "game/gameplay/fire_command/command.hpp"

namespace Varnexa {

class BombCommand : public Command {
public:
    // Minimum time between two explosions, seconds.
    float _timeBetweenBomb = 1.0f;
    // Delay from the explosion to its haptic pulse, seconds of real time.
    float _timeWaitVibrateBomb = 0.1f;
    // The explosion effect template (pooled; returns itself).
    engine::Ref<engine::GameObject> _muzzlePrefab;
    engine::Ref<engine::GameObject> _pointMuzzle;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::AudioClipRef _audio;
    // Game time of the last explosion; -1 before the first.
    float _timeBomb = -1;

    // One explosion when the magazine has a bullet (or ammunition is infinite) and this is the
    // first or _timeBetweenBomb has passed. The effect shows whatever the effect setting says.
    void Execute(int& bulletNumber) override;
    // Stores the source and clip; the socket and template are ignored.
    void Setup(engine::Ref<engine::AudioSource> audioSource, engine::AudioClipRef audioClip,
               engine::Ref<engine::GameObject> _SocketEjection,
               engine::Ref<engine::GameObject> bullet) override;
};

}  // namespace Varnexa
