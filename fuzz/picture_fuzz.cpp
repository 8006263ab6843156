// Pictures through the game's own picture path (the renderer's picture cache): any bytes as an SVG
// or a PNG asset give their size and a texture, or one error naming the picture, which then draws
// nothing. Never a crash, and never a raster larger than the decoding limits.
#include <SDL.h>

#include "engine/assets/asset_store.hpp"
#include "engine/backends/sdl_draw/picture_cache.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    // The first byte picks the format, the next two the size the picture is drawn at.
    const char* name = data[0] % 2 ? "p.png" : "p.svg";
    int width = 1 + data[1], height = 1 + data[2];
    fuzz::AssetRootWith("picture", name, std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3));

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    FUZZ_CHECK(renderer != nullptr);
    {
        engine::LogCapture capture;
        engine::PictureCache cache(renderer, false);
        int naturalWidth = 0, naturalHeight = 0;
        bool known = cache.NaturalSize(name, naturalWidth, naturalHeight);
        SDL_Texture* texture = cache.Get(name, width, height).texture;
        SDL_Texture* again = cache.Get(name, width, height).texture;
        FUZZ_CHECK(again == texture);
        if (!texture) {
            FUZZ_CHECK(capture.Count(engine::LogLevel::Error) == 1);
        } else {
            FUZZ_CHECK(known && naturalWidth > 0 && naturalHeight > 0);
            int w = 0, h = 0;
            SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
            FUZZ_CHECK(w > 0 && h > 0 && w <= 8192 && h <= 8192);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return 0;
}
