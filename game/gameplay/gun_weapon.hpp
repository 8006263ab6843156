#pragma once
// The weapon of every firearm: routes touches and shakes to its four fire commands by mode and
// refills the magazine one second after it runs dry.
#include "engine/audio/audio_clip.hpp"
#include "game/gameplay/fire_command/fire_auto_command.hpp"
#include "game/gameplay/fire_command/fire_burst_command.hpp"
#include "game/gameplay/fire_command/fire_shake_command.hpp"
#include "game/gameplay/fire_command/fire_single_command.hpp"
#include "game/gameplay/weapon.hpp"

namespace Varnexa {

class GunWeapon : public Weapon {
public:
    // Shot sound of single, burst and automatic fire.
    engine::AudioClipRef _audioFire;
    // The sound given to the shake command.
    engine::AudioClipRef _audioShake;
    // A tap on the empty gun: the hammer falls on an empty chamber. None: silent.
    engine::AudioClipRef _audioEmpty;
    // The magazine goes back in when the refill lands. None: silent.
    engine::AudioClipRef _audioReload;
    // The casing each shot ejects; may be absent.
    engine::Ref<engine::GameObject> prefabProjectile;
    FireSingleCommand _singleCmd;
    FireBurstCommand _burstCmd;
    FireAutoCommand _autoCmd;
    FireShakeCommand _shakeCmd;
    // The direct child named "SocketEjection", found at start.
    engine::Ref<engine::GameObject> _SocketEjection;

    // A shake in shake mode fires a single shot (subject to the single-shot interval).
    void OnShake() override;

protected:
    // Finds the ejection socket and sets up the commands.
    void Start() override;
    // A press fires single or burst; a held pointer fires automatic from the frame after the press.
    void Update() override;
    // Drops the shots of a burst still to come: they belong to the showing that is ending.
    void OnDisable() override;
    void OnDestroy() override;
    void OnRefilled() override;

private:
    // Casings prewarmed when the casing's flight cannot be bounded (no BulletEffect, no pull).
    static constexpr size_t kCasingsInFlight = 16;
    bool Empty() const;
    void Play(const engine::AudioClipRef& clip);
    // The most casings this gun can have in the air at once: in each mode, the shots its interval
    // lets through during the longest casing flight, the largest over the modes.
    size_t CasingsInFlight() const;
};

}  // namespace Varnexa
