#pragma once
// Single shot: one shot per tap, at most one per interval.
#include "game/gameplay/fire_command/command.hpp"

namespace Varnexa {

class FireSingleCommand : public Command {
public:
    // Minimum time between two shots, seconds; a shot needs strictly more.
    float _timeNextFire = 0.2f;
    engine::Ref<engine::GameObject> _muzzlePrefab;
    engine::Ref<engine::GameObject> _pointMuzzle;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::AudioClipRef _audio;
    // Game time of the last accepted shot; -1 before the first.
    float _timeFire = -1;
    engine::Ref<engine::GameObject> _SocketEjection;
    engine::Ref<engine::GameObject> prefabProjectile;

    // Fires one shot (effects first, then topics, kick, sound and pulse) when the magazine has a
    // bullet (or ammunition is infinite) and more than _timeNextFire has passed.
    void Execute(int& bulletNumber) override;
    // Stores the source and clip; a set socket also replaces the socket and casing template.
    void Setup(engine::Ref<engine::AudioSource> audioSource, engine::AudioClipRef audioClip,
               engine::Ref<engine::GameObject> _SocketEjection,
               engine::Ref<engine::GameObject> bullet) override;
};

}  // namespace Varnexa
