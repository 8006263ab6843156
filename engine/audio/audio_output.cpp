/*
 * Holds the process-wide pointer to the sound output, which is never null because a do-nothing
 * output stands in.
 */
#include "engine/audio/audio_output.hpp"

namespace engine {

namespace {
class NullAudioOutput final : public AudioOutput {
public:
    void Play(const AudioPlay&) override {}
    void Stop(SlotId) override {}
};
NullAudioOutput nullOutput;
AudioOutput* current = &nullOutput;
}  // namespace

void AudioOutput::Set(AudioOutput* output) {
    // The pointer is not owned, so an output must be replaced here before it is destroyed.
    current = output ? output : &nullOutput;
}

AudioOutput& AudioOutput::Current() {
    return *current;
}

}  // namespace engine
