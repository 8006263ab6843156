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
    void OnDestroy() override;

private:
    // Casings fly for up to about 1.2 s; at a machine gun's dozen shots a second that is 15 in the air.
    static constexpr size_t kCasingsInFlight = 16;
    bool Empty() const;
};

}  // namespace Varnexa
