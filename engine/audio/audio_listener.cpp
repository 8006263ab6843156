#include "engine/audio/audio_listener.hpp"

#include "engine/core/run_context.hpp"

namespace engine {

namespace {
struct MasterVolume {
    float value = 1;
};
}  // namespace

void AudioListener::SetVolume(float volume) {
    // Written so that NaN fails both comparisons and lands on 0.
    RunState<MasterVolume>().value = volume >= 1 ? 1.0f : (volume > 0 ? volume : 0.0f);
}

float AudioListener::volume() {
    return RunState<MasterVolume>().value;
}

}  // namespace engine
