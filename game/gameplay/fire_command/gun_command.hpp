#pragma once
// The base of a gun's fire commands: what every gun command stores (where its shot plays, where
// its casing flies from, when it last fired) and the one shot all of them produce.
#include "game/gameplay/fire_command/command.hpp"
#include "game/gameplay/weapon_action.hpp"

namespace Varnexa {

class GunCommand : public Command {
public:
    // The muzzle-flash template (pooled; returns itself) and where it shows. The shake command
    // shows no flash and leaves them unset.
    engine::Ref<engine::GameObject> _muzzlePrefab;
    engine::Ref<engine::GameObject> _pointMuzzle;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::AudioClipRef _audio;
    // Game time of the last accepted trigger; -1 before the first.
    float _timeFire = -1;
    engine::Ref<engine::GameObject> _SocketEjection;
    engine::Ref<engine::GameObject> prefabProjectile;
    // The gun's moving action, told of every shot; may be absent.
    engine::Ref<WeaponAction> _action;

    // Stores the source and clip; a set socket also replaces the socket and casing template (a
    // gun without a socket keeps whatever the command had).
    void Setup(engine::Ref<engine::AudioSource> audioSource, engine::AudioClipRef audioClip,
               engine::Ref<engine::GameObject> _SocketEjection,
               engine::Ref<engine::GameObject> bullet) override;

protected:
    // Which the rest of the app hears first: a single or automatic shot shows its effects before
    // its topics, each shot of a burst publishes its topics first.
    enum class ShotOrder { EffectsFirst, TopicsFirst };
    // One shot: the muzzle flash (while the effect setting is on), the casing, "OnFire" and
    // "OnFlash" (as the settings say), the camera kick, the sound and the haptic pulse. Every
    // setting is read as the shot runs.
    void Shot(ShotOrder order) const;
};

}  // namespace Varnexa
