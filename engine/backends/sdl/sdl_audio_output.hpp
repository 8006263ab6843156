#pragma once
// Sound through SDL2_mixer: 48 kHz stereo with a 512-frame buffer (about 11 ms), 32 mixing
// channels so one-shots sound over each other, the master volume applied to the whole mix.
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_output.hpp"

namespace engine {

class SdlAudioOutput : public AudioOutput {
public:
    static constexpr int kFrequency = 48000;
    static constexpr int kBufferFrames = 512;
    static constexpr int kChannels = 32;

    // Opens the audio device (initialising SDL's audio if needed). When there is none the output
    // stays silent and open() is false; the reason is logged once.
    SdlAudioOutput();
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool open() const { return open_; }

    void Play(const AudioPlay& play) override;
    void Stop(SlotId source) override;
    // Applies the master volume (AudioListener::volume()) to the mix; call once a frame.
    void Update();

    // Channels sounding now.
    int PlayingCount() const;

private:
    struct ChannelUse {
        SlotId source;
        bool oneShot = true;
    };
    Mix_Chunk* Chunk(const AudioClip& clip);

    bool open_ = false;
    bool ownsAudioSubsystem_ = false;
    int masterVolume_ = -1;                               // 0..MIX_MAX_VOLUME as last applied
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // clip path -> samples; null: failed
    std::vector<ChannelUse> channels_;
};

}  // namespace engine
