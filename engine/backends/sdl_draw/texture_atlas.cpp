/*
 * Packs small pictures into one shared page texture, made when first needed. Add takes a cell,
 * builds the ringed picture in a scratch buffer and uploads it. The Place it returns must come
 * back through Remove before its cell can be reused.
 */
#include "engine/backends/sdl_draw/texture_atlas.hpp"

#include <algorithm>
#include <cstring>

namespace engine {

TextureAtlas::TextureAtlas(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureAtlas::~TextureAtlas() {
    if (page_) SDL_DestroyTexture(page_);
}

TextureAtlas::Place TextureAtlas::Add(const void* pixels, int width, int height, int pitch) {
    if (failed_ || width <= 0 || height <= 0) return {};
    // One ring pixel on each side: a 30 by 14 picture asks for 32 by 16.
    AtlasCell cell = cells_.Take(width + 2, height + 2);
    if (cell.side == 0) return {};
    if (!page_) {
        page_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSide,
                                  kPageSide);
        if (!page_) {
            failed_ = true;  // pictures keep textures of their own
            cells_.Give(cell);
            return {};
        }
        SDL_SetTextureBlendMode(page_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(page_, SDL_ScaleModeLinear);
    }
    int w = width + 2, h = height + 2;
    ringed_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    const auto* rows = static_cast<const uint8_t*>(pixels);
    for (int y = 0; y < h; ++y) {
        // Clamping repeats the edge rows: with height 3, y = 0 to 4 reads rows 0, 0, 1, 2, 2.
        int from = std::clamp(y - 1, 0, height - 1);
        uint32_t* row = ringed_.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        std::memcpy(row + 1, rows + static_cast<ptrdiff_t>(from) * pitch, static_cast<size_t>(width) * 4);
        // Must follow the copy, whose end pixels it repeats.
        row[0] = row[1];
        row[w - 1] = row[w - 2];
    }
    SDL_Rect ringed{cell.x, cell.y, w, h};
    if (SDL_UpdateTexture(page_, &ringed, ringed_.data(), w * 4) != 0) {
        // Without this the cell would stay taken, with no Place to free it.
        cells_.Give(cell);
        return {};
    }
    return {page_, {cell.x + 1, cell.y + 1, width, height}, cell};
}

void TextureAtlas::Remove(const Place& place) {
    if (place.texture && place.cell.side > 0) cells_.Give(place.cell);
}

}  // namespace engine
