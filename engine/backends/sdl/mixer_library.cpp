/*
 * Fills a table of SDL2_mixer function pointers, by linked address in a browser build and by
 * symbol name from the shared library elsewhere. Get hands the filling function to OpenOnce and
 * returns the table or an error.
 */
#include "engine/backends/sdl/mixer_library.hpp"

#include "engine/core/shared_library.hpp"

namespace engine {

namespace {

using Opened = OpenedLibrary<MixerLibrary>;

void Open(Opened& opened) {
    MixerLibrary& f = opened.functions;
#ifdef __EMSCRIPTEN__
    // Filled by position, so the order must match the fields of MixerLibrary. Several of these
    // functions take and return a single int, so swapping two of them would still compile.
    f = {&Mix_OpenAudio,  &Mix_CloseAudio,  &Mix_AllocateChannels, &Mix_SetPostMix,
         &Mix_LoadWAV_RW, &Mix_FreeChunk,   &Mix_PlayChannelTimed, &Mix_HaltChannel,
         &Mix_Playing,    &Mix_GroupOldest, &Mix_Volume,           &Mix_MasterVolume};
#else
    SharedLibrary library("libSDL2_mixer-2.0.so.0", "libsdl2-mixer-2.0-0");
    library.Resolve(f.OpenAudio, "Mix_OpenAudio");
    library.Resolve(f.CloseAudio, "Mix_CloseAudio");
    library.Resolve(f.AllocateChannels, "Mix_AllocateChannels");
    library.Resolve(f.SetPostMix, "Mix_SetPostMix");
    library.Resolve(f.LoadWAV_RW, "Mix_LoadWAV_RW");
    library.Resolve(f.FreeChunk, "Mix_FreeChunk");
    library.Resolve(f.PlayChannelTimed, "Mix_PlayChannelTimed");
    library.Resolve(f.HaltChannel, "Mix_HaltChannel");
    library.Resolve(f.Playing, "Mix_Playing");
    library.Resolve(f.GroupOldest, "Mix_GroupOldest");
    library.Resolve(f.Volume, "Mix_Volume");
    library.Resolve(f.MasterVolume, "Mix_MasterVolume");
    if (!library.ok()) opened.error = library.error();
    // The shorter reason, for calls after the first.
    opened.again = "libSDL2_mixer-2.0.so.0 could not be opened";
#endif
}

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string& error) {
    return OpenOnce(Open).Get(error);
}

}  // namespace engine
