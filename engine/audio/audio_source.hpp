#pragma once
// An audio source: the component that plays clips from a scene object.
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

namespace engine {

class AudioSource : public Component {
public:
    // The clip Play() plays.
    AudioClipRef clip;
    // 0..1, scales everything this source plays.
    float volume = 1;
    // Play() repeats the clip until stopped.
    bool loop = false;
    // Plays `clip` when the component is first enabled.
    bool playOnAwake = false;

    // Plays `clip` once at `volumeScale` × volume, mixed over whatever the source is playing (its
    // own clip and earlier one-shots go on). A null clip is skipped with a warning; a source that
    // is not active and enabled plays nothing and warns. Records a `sound` trace event.
    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1);
    // Starts `clip` from its beginning, replacing what Play() started before (one-shots go on).
    // Same refusals and trace event as PlayOneShot.
    void Play();
    // Stops the clip Play() started; one-shots go on.
    void Stop();
    // True while the clip Play() started is still sounding (real time; one-shots do not count).
    bool isPlaying() const;

    void Describe(TraceLine& line) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool CanPlay(const AudioClipRef& clip, const char* call) const;
    void Emit(const AudioClip& clip, float effectiveVolume, bool oneShot);

    bool playing_ = false;
    bool awakePlayed_ = false;
    double playStartedAt_ = 0;  // real time
    float playLength_ = 0;
};

}  // namespace engine
