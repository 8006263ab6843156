#include "engine/backends/sdl/sdl_audio_output.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/assets/asset_store.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {

int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudioOutput::SdlAudioOutput() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("no sound: cannot start SDL audio: ") + SDL_GetError());
            return;
        }
        ownsAudioSubsystem_ = true;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        Log::Warning(std::string("no sound: cannot open the audio device: ") + Mix_GetError());
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    channels_.assign(kChannels, {});
    Update();
}

SdlAudioOutput::~SdlAudioOutput() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_) {
            if (chunk) Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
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
        } else if (chunk = Mix_LoadWAV(file.c_str()); !chunk) {
            Log::Error("sound \"" + clip.path() + "\": cannot load " + file + ": " + Mix_GetError());
        }
    } catch (const AssetPathError& e) {
        Log::Error("sound \"" + clip.path() + "\": " + e.what());
    }
    chunks_[clip.path()] = chunk;
    return chunk;
}

void SdlAudioOutput::Play(const AudioPlay& play) {
    if (!open_) return;
    Mix_Chunk* chunk = Chunk(play.clip);
    if (!chunk) return;
    if (!play.oneShot) Stop(play.source);
    int loops = play.loop && !play.oneShot ? -1 : 0;
    int channel = Mix_PlayChannel(-1, chunk, loops);
    if (channel < 0) {
        // Every channel is busy: the sound that started longest ago makes room.
        int oldest = Mix_GroupOldest(-1);
        if (oldest < 0) return;
        Mix_HaltChannel(oldest);
        channel = Mix_PlayChannel(oldest, chunk, loops);
        if (channel < 0) return;
    }
    Mix_Volume(channel, MixVolume(play.volume));
    if (channel < static_cast<int>(channels_.size())) channels_[channel] = {play.source, play.oneShot};
}

void SdlAudioOutput::Stop(SlotId source) {
    if (!open_) return;
    for (int channel = 0; channel < static_cast<int>(channels_.size()); ++channel) {
        const ChannelUse& use = channels_[channel];
        if (!use.oneShot && use.source == source && Mix_Playing(channel)) Mix_HaltChannel(channel);
    }
}

void SdlAudioOutput::Update() {
    if (!open_) return;
    int volume = MixVolume(AudioListener::volume());
    if (volume != masterVolume_) {
        Mix_MasterVolume(volume);
        masterVolume_ = volume;
    }
}

int SdlAudioOutput::PlayingCount() const {
    return open_ ? Mix_Playing(-1) : 0;
}

}  // namespace engine
