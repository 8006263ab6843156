#pragma once
// A fire command: one way a weapon fires (single shot, burst, automatic, shake, explosion). The
// weapon owns its commands by value, so copying a weapon copies them and redirects their Refs.
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"

namespace Varnexa {

class Command {
public:
    virtual ~Command() = default;

    // Tries to fire; `bulletNumber` is the owning weapon's magazine, decremented here. Nothing here.
    virtual void Execute(int& bulletNumber);
    // Where to play the shot (`audioSource`, `audioClip`) and where to eject which casing
    // (`_SocketEjection`, the template `bullet`). Nothing here.
    virtual void Setup(engine::Ref<engine::AudioSource> audioSource, engine::AudioClipRef audioClip,
                       engine::Ref<engine::GameObject> _SocketEjection,
                       engine::Ref<engine::GameObject> bullet);

protected:
    // The pieces of one shot, shared by the commands; each reads the settings when it runs.

    // A pooled copy of `prefab` placed at `point`'s world position and scaled by its world scale
    // (skipped, with an error, when either is missing).
    static void SpawnEffect(const engine::Ref<engine::GameObject>& prefab,
                            const engine::Ref<engine::GameObject>& point);
    // A pooled casing at the socket, scaled like it, flying out along (4.5..6, -0.15..0.15, 0) on an
    // arc scaled the same; nothing unless both the socket and the template are set.
    static void EjectCasing(const engine::Ref<engine::GameObject>& socket,
                            const engine::Ref<engine::GameObject>& projectile);
    // "OnFire" unless infinite ammunition is on.
    static void PublishFire();
    // "OnFlash" while the flash setting is on.
    static void PublishFlash();
    // The camera kick of every shot and explosion.
    static void KickCamera();
    // `clip` once on `source` at full volume.
    static void PlayOnce(const engine::Ref<engine::AudioSource>& source, const engine::AudioClipRef& clip);
    // The haptic pulse, while the vibrate setting is on.
    static void PulseIfVibrate();
    // Scaled game time now, seconds.
    static float Now();
};

}  // namespace Varnexa
