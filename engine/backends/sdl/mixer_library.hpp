#pragma once
// SDL2_mixer, opened with the sound device rather than at exec: the loader would otherwise map it
// and the decoders it pulls in (FluidSynth with JACK and libsndfile, FLAC, MP3, Opus, Vorbis, MOD:
// some 25 libraries the game's WAV sounds never use) before main. The browser's build links it.
#include <SDL_mixer.h>

#include <string>

namespace engine {

struct MixerLibrary {
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_SetPostMix) SetPostMix;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_Playing) Playing;
    decltype(&::Mix_GroupOldest) GroupOldest;
    decltype(&::Mix_Volume) Volume;
    decltype(&::Mix_MasterVolume) MasterVolume;

    // The library, opened on the first call; null when it cannot be, with `error` saying why (in
    // full the first time, shortly after). Main thread.
    static const MixerLibrary* Get(std::string& error);
};

}  // namespace engine
