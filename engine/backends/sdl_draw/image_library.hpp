#pragma once
// SDL2_image, opened on the first PNG read or written (a bitmap asset, a screenshot) rather than at
// exec: the loader would otherwise map it and the codecs it pulls in (PNG, JPEG, TIFF with its own
// compressors, WebP) before main; the game's pictures are SVGs. The browser's build links it.
#include <SDL_image.h>

#include <string>

namespace engine {

struct ImageLibrary {
    decltype(&::IMG_LoadPNG_RW) LoadPNG_RW;
    decltype(&::IMG_SavePNG) SavePNG;

    // The library, opened on the first call (from any thread; the others wait for it); null when it
    // cannot be, with `error` saying why (in full the first time, shortly after).
    static const ImageLibrary* Get(std::string& error);
};

}  // namespace engine
