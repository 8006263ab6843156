/*
 * Plays clips by checking the request, recording a trace event and handing the sound to the
 * installed AudioOutput. Play and PlayOneShot share CanPlay and Emit, but only Play touches the
 * playing state, so one-shots never affect isPlaying or Stop. The end of a clip is worked out from
 * real time and its length, with no report from the output.
 */
#include "engine/audio/audio_source.hpp"

#include <vector>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_output.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/trace/trace.hpp"

namespace engine {

namespace {
// The object's path written into one reused buffer: a warm trace of a shot allocates nothing.
std::string_view PathOf(const GameObject& object) {
    // The returned view points into this shared buffer and is overwritten by the next call, so use
    // it at once and from one thread.
    static std::string path;
    static std::vector<const GameObject*> chain;
    chain.clear();
    for (const GameObject* o = &object; o; o = o->parent()) chain.push_back(o);
    path.clear();
    // The chain was gathered from the object up to its root; walking it backwards gives
    // "/Player/Gun".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += '/';
        path += (*it)->name();
    }
    return path;
}
}  // namespace

bool AudioSource::CanPlay(const AudioClipRef& requested, const char* call) const {
    // The null test must come first, as the second warning reads the clip's name.
    if (!requested) {
        Log::Warning(std::string(call) + " on " + gameObject().Path() + " was given no clip");
        return false;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("Cannot play a disabled audio source: " + std::string(call) + " of \"" +
                     requested->name() + "\" on " + gameObject().Path());
        return false;
    }
    return true;
}

void AudioSource::Emit(const AudioClip& played, float effectiveVolume, bool oneShot) {
    if (Trace::On()) {
        Trace::Event("sound")
            .Field("clip", played.name())
            .Field("source", PathOf(gameObject()))
            .Field("volume", effectiveVolume)
            .Field("mode", oneShot ? "one_shot" : "play")
            .Field("master", AudioListener::volume());
    }
    AudioOutput::Current().Play(AudioPlay{played, detail::IdOf(*this), effectiveVolume, oneShot,
                                          !oneShot && loop, gameObject().position()});
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!CanPlay(oneShot, "PlayOneShot")) return;
    Emit(*oneShot, volume * volumeScale, true);
}

void AudioSource::Play() {
    if (!CanPlay(clip, "Play")) return;
    // playing_ stays set after a clip runs out by itself, so Stop may also be sent for a sound
    // that has already ended.
    if (playing_) AudioOutput::Current().Stop(detail::IdOf(*this));
    playing_ = true;
    playStartedAt_ = Time::realtimeSinceStartup();
    // The length is copied so that assigning another clip later does not change when this one
    // ends.
    playLength_ = clip->length();
    Emit(*clip, volume, false);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    AudioOutput::Current().Stop(detail::IdOf(*this));
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    // A 0.5 s clip started at 10.0 counts as playing until just before 10.5; with loop set it
    // counts until Stop.
    return loop || Time::realtimeSinceStartup() < playStartedAt_ + playLength_;
}

void AudioSource::OnEnable() {
    // The flag is used up only when there is a clip, so enabling without one leaves the automatic
    // play for a later enable. After that, enabling again does not replay it.
    if (playOnAwake && !awakePlayed_ && clip) {
        awakePlayed_ = true;
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    // Does nothing if OnDisable has already stopped the clip, because Stop returns early once
    // playing_ is false.
    Stop();
}

void AudioSource::Describe(TraceLine& line) const {
    line.Field("audio_clip", clip ? std::string_view(clip->name()) : std::string_view())
        .Field("playing", isPlaying());
}

}  // namespace engine
