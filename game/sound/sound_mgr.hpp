#pragma once
// Interface sounds: the click hook every button calls, and a fire-and-forget player for one-shot
// effect clips backed by a growing pool of audio-source objects. Weapon sounds do not go through
// here: each weapon plays on its own source.
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "game/core/singleton.hpp"

namespace Varnexa {

class SoundMgr : public Base::DesignPattern::SingletonBehaviour<SoundMgr> {
public:
    // The button-click clip the click hook plays.
    engine::AudioClipRef _audio_ButtonsClick;
    // Idle players, oldest first; each object carries one audio source.
    std::vector<engine::Ref<engine::GameObject>> _lstAudioResource;
    // The main camera's transform, found on first use and again once destroyed.
    engine::Ref<engine::GameObject> _currentCamera;

    // The click feedback of every button: plays _audio_ButtonsClick at full volume through
    // OnPlayEffectSound (so only while the sound setting is on; nothing without a clip).
    void OnPlayClickSound();
    // Plays `clip` once at `volume` (0..1) at the main camera's position, while the sound setting
    // is on; the player returns to the pool when the clip has had time to end.
    void OnPlayEffectSound(const engine::AudioClipRef& clip, float volume);
    // An idle player (destroyed ones are dropped), or a new one at the scene root.
    engine::GameObject& OnGetAudioSource();
    // Puts `audio` back into the idle list after `time` seconds, if it still exists.
    engine::Routine OnAddSource(float time, engine::Ref<engine::GameObject> audio);
};

}  // namespace Varnexa
