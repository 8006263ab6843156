#include "engine/audio/audio_listener.hpp"

namespace engine {

void AudioListener::SetVolume(float volume) {
    // Written so that NaN fails both comparisons and lands on 0.
    volume_ = volume >= 1 ? 1.0f : (volume > 0 ? volume : 0.0f);
}

}  // namespace engine
