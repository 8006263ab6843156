#pragma once
// Sound through SDL2_mixer: 48 kHz stereo with a 256-frame buffer (about 5 ms, so a sound waits
// little for the next mix), 32 mixing channels so one-shots sound over each other, the master
// volume applied to the whole mix.
//
// Tap-to-sound latency: a sound played while the frame handles an input (SetCause) is timed from
// that input's own timestamp to the moment the mixer first mixes its samples; each one is traced
// as a `sound_latency` event and kept for latencies().
#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_output.hpp"

namespace engine {

struct MixerLibrary;

class SdlAudioOutput : public AudioOutput {
public:
    static constexpr int kFrequency = 48000;
    static constexpr int kBufferFrames = 256;
    static constexpr int kChannels = 32;

    enum class Opening { Now, Later };
    // Opens the audio device (initialising SDL's audio if needed), now or, with Opening::Later, at
    // the first Open() or Play(). When there is none the output stays silent and open() is false;
    // the reason is logged once.
    explicit SdlAudioOutput(Opening opening = Opening::Now);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Opens the device if that was not tried yet (a window does once its first frame is shown, so
    // the frame does not wait for the mixer's libraries and the sound server).
    void Open();
    bool open() const { return open_; }

    void Play(const AudioPlay& play) override;
    void Stop(SlotId source) override;
    // Applies the master volume (AudioListener::volume()) to the mix and collects the latencies
    // measured since the last call; call once a frame.
    void Update();
    // The input the frame being stepped handles: its timestamp in SDL ticks (ms), 0 for none.
    void SetCause(uint32_t inputTicks) { causeTicks_ = inputTicks; }
    // Every tap-to-sound latency measured so far, in milliseconds, in the order mixed.
    const std::vector<double>& latencies() const { return latencies_; }

    // Channels sounding now.
    int PlayingCount() const;

private:
    struct ChannelUse {
        SlotId source;
        bool oneShot = true;
    };
    Mix_Chunk* Chunk(const AudioClip& clip);
    // A channel that is not playing, or -1.
    int FreeChannel() const;

    // One sound being timed. The main thread arms it after the sound starts, with the count of
    // mixes finished by then; the mixer thread, after the first mix past that count (the first
    // holding the sound's samples, as starting a channel waits for a running mix to end), writes
    // `mixedTicks` and disarms it. The main thread owns the rest.
    struct Timing {
        std::atomic<uint32_t> mixedTicks{0};
        std::atomic<bool> armed{false};
        std::atomic<uint32_t> fromMix{0};
        bool pending = false;
        uint32_t inputTicks = 0;
        char clip[64] = {};
    };
    // Runs after every mix, on the mixer thread. A hook on the whole mix, not an effect on the
    // sound's channel: SDL_mixer copies a channel's buffer to a fresh allocation on every mix
    // while the channel has an effect.
    static void OnMixed(void* self, Uint8* stream, int length);
    Timing* Measure(const AudioClip& clip);

    const MixerLibrary* mix_ = nullptr;  // while open
    bool tried_ = false;
    bool open_ = false;
    bool ownsAudioSubsystem_ = false;
    int masterVolume_ = -1;                               // 0..MIX_MAX_VOLUME as last applied
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // clip path -> samples; null: failed
    std::vector<ChannelUse> channels_;
    uint32_t causeTicks_ = 0;
    std::array<Timing, 64> timings_;
    std::atomic<uint32_t> mixes_{0};  // mixes finished, counted by the mixer thread
    std::vector<double> latencies_;
};

}  // namespace engine
