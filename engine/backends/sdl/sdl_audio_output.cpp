/*
 * Plays clips on SDL2_mixer channels and measures how long after an input each sound is mixed.
 * Play opens the device if needed, fetches cached samples, picks a channel and, when the frame has
 * a cause, arms a timing slot. The mixer thread stamps that slot in OnMixed, and the next Update
 * on the main thread turns the stamp into a latency. The two threads share only the atomics in the
 * slots and the mix counter. Without a device, open_ stays false and playback calls do nothing.
 */
#include "engine/backends/sdl/sdl_audio_output.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include "engine/assets/asset_store.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/backends/sdl/mixer_library.hpp"
#include "engine/core/log.hpp"
#include "engine/trace/trace.hpp"

namespace engine {

namespace {

// Maps 0..1 onto the mixer's integer scale, clamping what lies outside: 0.5 gives 64 of 128, and
// 1.7 gives 128.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Runs `open` with the process's standard error sent to /dev/null: on a machine without a sound
// card the audio libraries below SDL print a page of their own errors there, when the one line
// the app logs says it all. Audio opens on the main thread, which writes every line the app logs;
// a library's line from another thread in those milliseconds would go too.
template <typename F>
int Quietly(F open) {
    // Flushed before the switch so text already buffered still reaches the real stderr, and again
    // after `open` so the libraries' buffered text goes to /dev/null.
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY);
    // Redirects only when the original was saved, as it could not be put back otherwise.
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    int result = open();
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return result;
}

void Silent(const std::string& why) {
    Log::Info("No sound device (" + why + "): the game runs silent");
}

}  // namespace

SdlAudioOutput::SdlAudioOutput(Opening opening) {
    if (opening == Opening::Now) Open();
}

void SdlAudioOutput::Open() {
    if (tried_) return;
    // Set before the first step that can fail, so a failed opening is not repeated, or logged
    // again, by every Play.
    tried_ = true;
    std::string problem;
    const MixerLibrary* mix = MixerLibrary::Get(problem);
    if (!mix) {
        Silent(problem);
        return;
    }
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (Quietly([] { return SDL_InitSubSystem(SDL_INIT_AUDIO); }) != 0) {
            Silent(SDL_GetError());
            return;
        }
        // Only a subsystem started here is shut down by the destructor, even if opening the mixer
        // fails next.
        ownsAudioSubsystem_ = true;
    }
    if (Quietly([mix] { return mix->OpenAudio(kFrequency, AUDIO_S16SYS, 2, kBufferFrames); }) != 0) {
        Silent(Mix_GetError());
        return;
    }
    mix_ = mix;
    open_ = true;
    latencies_.reserve(4096);
    mix_->AllocateChannels(kChannels);
    channels_.assign(kChannels, {});
    mix_->SetPostMix(&OnMixed, this);
    // masterVolume_ starts at -1, which no volume equals, so this call applies the master volume
    // before any sound plays.
    Update();
}

SdlAudioOutput::~SdlAudioOutput() {
    if (open_) {
        // Channels stop and the hook goes first, so the mixer thread uses neither the chunks nor
        // this object while they are torn down. Chunks are freed before the mixer closes.
        mix_->HaltChannel(-1);
        mix_->SetPostMix(nullptr, nullptr);
        for (auto& [path, chunk] : chunks_) {
            if (chunk) mix_->FreeChunk(chunk);
        }
        mix_->CloseAudio();
    }
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioOutput::Chunk(const AudioClip& clip) {
    auto it = chunks_.find(clip.path());
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    try {
        std::string file = AssetStore::Resolve(clip.path()).string();
        if (!std::filesystem::is_regular_file(file)) {
            Log::Error("sound \"" + clip.path() + "\": no file " + file);
        } else if (chunk = mix_->LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1); !chunk) {
            Log::Error("sound \"" + clip.path() + "\": cannot load " + file + ": " + Mix_GetError());
        }
    } catch (const AssetPathError& e) {
        Log::Error("sound \"" + clip.path() + "\": " + e.what());
    }
    // A failure is stored as null too, so a bad clip is logged once and not looked for on disk
    // again.
    chunks_[clip.path()] = chunk;
    return chunk;
}

void SdlAudioOutput::Play(const AudioPlay& play) {
    Open();
    if (!open_) return;
    Mix_Chunk* chunk = Chunk(play.clip);
    if (!chunk) return;
    // A source has one main sound at a time, so a new one replaces it, while one-shots overlap.
    // This comes after the chunk check, so a clip that cannot load leaves the current sound
    // playing.
    if (!play.oneShot) Stop(play.source);
    int loops = play.loop && !play.oneShot ? -1 : 0;
    int channel = FreeChannel();
    if (channel < 0) {
        // Every channel is busy: the sound that started longest ago makes room.
        channel = mix_->GroupOldest(-1);
        if (channel < 0) return;
        mix_->HaltChannel(channel);
    }
    Timing* timing = causeTicks_ != 0 ? Measure(play.clip) : nullptr;
    if (mix_->PlayChannelTimed(channel, chunk, loops, -1) < 0) {
        // The slot was never armed, so no mix would complete it; clearing `pending` gives it back.
        if (timing) timing->pending = false;
        return;
    }
    if (timing) {
        // fromMix must be written before `armed`, since the mixer thread reads it as soon as it
        // sees the slot armed.
        timing->fromMix.store(mixes_.load());
        timing->armed.store(true);
    }
    // A channel keeps the volume of its previous sound, so it is set for each one.
    mix_->Volume(channel, MixVolume(play.volume));
    if (channel < static_cast<int>(channels_.size())) channels_[channel] = {play.source, play.oneShot};
}

int SdlAudioOutput::FreeChannel() const {
    for (int channel = 0; channel < kChannels; ++channel) {
        if (!mix_->Playing(channel)) return channel;
    }
    return -1;
}

void SdlAudioOutput::OnMixed(void* self, Uint8*, int) {
    auto& out = *static_cast<SdlAudioOutput*>(self);
    uint32_t mix = out.mixes_.load();
    for (Timing& t : out.timings_) {
        // The signed difference survives the counter's wrap: from 4294967295 to 0 counts as 1, not
        // as a step back.
        if (!t.armed.load() || static_cast<int32_t>(mix - t.fromMix.load()) < 0) continue;
        // At least 1, because Update reads 0 as not mixed yet. The time is stored before
        // disarming, so a disarmed slot already holds its result.
        t.mixedTicks.store(std::max<uint32_t>(1, SDL_GetTicks()));
        t.armed.store(false);
    }
    out.mixes_.store(mix + 1);
}

SdlAudioOutput::Timing* SdlAudioOutput::Measure(const AudioClip& clip) {
    for (Timing& t : timings_) {
        // Update may clear `pending` just before the mixer thread disarms the slot, so both must
        // be clear before reuse. With all 64 slots busy the sound plays untimed.
        if (t.pending || t.armed.load()) continue;
        t.pending = true;
        t.inputTicks = causeTicks_;
        t.mixedTicks.store(0);
        std::strncpy(t.clip, clip.name().c_str(), sizeof t.clip - 1);
        return &t;
    }
    return nullptr;
}

void SdlAudioOutput::Stop(SlotId source) {
    if (!open_) return;
    for (int channel = 0; channel < static_cast<int>(channels_.size()); ++channel) {
        const ChannelUse& use = channels_[channel];
        // Entries outlive their sounds, so Playing tells whether this one still sounds. One-shots
        // are left to finish.
        if (!use.oneShot && use.source == source && mix_->Playing(channel)) mix_->HaltChannel(channel);
    }
}

void SdlAudioOutput::Update() {
    if (!open_) return;
    for (Timing& t : timings_) {
        if (!t.pending) continue;
        uint32_t mixed = t.mixedTicks.load();
        if (mixed == 0) continue;
        t.pending = false;
        // Both times are SDL ticks, so 1000 to 1012 gives 12 ms, and the subtraction also holds
        // across a wrap of the tick counter.
        double ms = static_cast<double>(static_cast<int32_t>(mixed - t.inputTicks));
#ifdef __EMSCRIPTEN__
        // In a browser the mixed samples still pass the audio context's own buffers, which it reports.
        ms += EM_ASM_DOUBLE({
            const c = (Module.vtAudio && Module.vtAudio.context) || (Module.SDL2 && Module.SDL2.audioContext);
            return c ? ((c.outputLatency || 0) + (c.baseLatency || 0)) * 1000 : 0;
        });
#endif
        latencies_.push_back(ms);
        if (Trace::On()) Trace::Event("sound_latency").Field("clip", t.clip).Field("ms", ms);
    }
    int volume = MixVolume(AudioListener::volume());
    if (volume != masterVolume_) {
        mix_->MasterVolume(volume);
        masterVolume_ = volume;
    }
}

int SdlAudioOutput::PlayingCount() const {
    return open_ ? mix_->Playing(-1) : 0;
}

}  // namespace engine
