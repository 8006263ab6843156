#pragma once
// The page's sound, mixed off its main thread. SDL 2's browser audio mixes in a ScriptProcessorNode
// whose buffers the page's main thread fills between animation frames: a sound waits for the next
// of those events and for a whole buffer more, and a busy main thread makes the speaker skip.
//
// Where the page registered its ring player (web/worklet_audio.js, an AudioWorklet), the mixer's
// device is this one instead. A pump thread calls SDL_mixer's own mixing function one render
// quantum at a time into a ring of samples in the shared wasm memory; the ring player, on the
// browser's audio thread, plays the ring and wakes the pump as it drains. The mix is SDL_mixer's,
// converted to floats as SDL itself converts it, so the page plays the same samples as before.
//
// SDL_mixer reaches its device through SDL_OpenAudioDevice, SDL_PauseAudioDevice,
// SDL_LockAudioDevice, SDL_UnlockAudioDevice and SDL_CloseAudioDevice; the page's build wraps those
// (-Wl,--wrap=...) with the functions of this file's source, which go on to SDL's own where the
// page has no ring player (or the mixer asks for a format the ring does not take).
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkletAudioDevice {
public:
    // The device id SDL_mixer is handed; SDL's own ids are small counts from 1.
    static constexpr SDL_AudioDeviceID kId = 0x56540001;
    // Frames the browser renders at a time, and the pump mixes at a time.
    static constexpr uint32_t kQuantum = 128;
    // Frames the ring can hold (a power of two, so its indices may wrap).
    static constexpr uint32_t kCapacity = 4096;
    // Frames kept queued beyond one of the audio thread's bursts: time the pump may be late by.
    static constexpr uint32_t kMargin = 3 * kQuantum;
    // Frames played without a short quantum before the pump keeps one quantum fewer ahead (~5 s).
    static constexpr uint32_t kCalmFrames = 1800 * kQuantum;

    // The ring's shared counters, read and written by the ring player as an Int32Array.
    struct Ring {
        std::atomic<int32_t> written{0};    // frames the pump has put in, ever (wrapping)
        std::atomic<int32_t> read{0};       // frames the player has taken out, ever (wrapping)
        std::atomic<int32_t> underruns{0};  // render quanta the player found short
        std::atomic<int32_t> refillAt{0};   // the player wakes the pump when this few are left
    };

    // Opens on the page's ring player, or null where there is none or it cannot play the asked format.
    static WorkletAudioDevice* Open(const SDL_AudioSpec& desired, SDL_AudioSpec* obtained,
                                    int allowedChanges);
    // The open device (at most one), or null.
    static WorkletAudioDevice* Current();

    ~WorkletAudioDevice();
    WorkletAudioDevice(const WorkletAudioDevice&) = delete;
    WorkletAudioDevice& operator=(const WorkletAudioDevice&) = delete;

    void Pause(bool paused) { paused_.store(paused); }
    void Lock() { mixing_.lock(); }
    void Unlock() { mixing_.unlock(); }

    // Frames queued ahead of the player now (at most what the pump keeps), and how many it keeps.
    uint32_t queued() const;
    uint32_t keptAhead() const { return ahead_.load(); }
    const Ring& ring() const { return ring_; }

private:
    WorkletAudioDevice(const SDL_AudioSpec& spec, uint32_t burstFrames);
    bool Start();
    void Pump();
    void KeepAhead(uint32_t frames);
    // Mixes one quantum into the ring at `written`.
    void MixQuantum(uint32_t written);

    SDL_AudioSpec spec_;
    Ring ring_;
    std::vector<float> samples_;  // kCapacity frames, interleaved
    std::vector<uint8_t> mixed_;  // one quantum in the mixer's own format
    std::mutex mixing_;           // SDL's device lock: held while the mixer runs
    std::atomic<bool> paused_{true};
    std::atomic<bool> stop_{false};
    std::atomic<uint32_t> ahead_{0};  // frames the pump keeps queued
    uint32_t leastAhead_ = 0;         // the least it keeps: one burst and the margin
    std::thread pump_;
};

}  // namespace engine
