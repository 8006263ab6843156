#pragma once
// Where the engine hands every sound it plays: the sound backend implements this and installs
// itself; without one, plays go nowhere (headless runs still trace them).
#include "engine/audio/audio_clip.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"

namespace engine {

// One play request, valid for the duration of the call.
struct AudioPlay {
    const AudioClip& clip;
    SlotId source;     // the AudioSource component that plays it
    float volume;      // 0..1, the source's volume times the one-shot scale
    bool oneShot;      // true: mixed over whatever the source plays; false: replaces the source's clip
    bool loop;         // the source's loop flag (never set for one-shots)
    Vector3 position;  // world position of the source's object
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Called for every play, on the main thread, before the play call returns.
    virtual void Play(const AudioPlay& play) = 0;
    // The source stopped its own clip (Stop, disable or destruction); one-shots play on.
    virtual void Stop(SlotId source) = 0;

    // Installs `output` (not owned; null restores the silent default).
    static void Set(AudioOutput* output);
    // The installed output, or the silent default.
    static AudioOutput& Current();
};

}  // namespace engine
