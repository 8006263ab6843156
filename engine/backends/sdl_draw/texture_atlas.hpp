#pragma once
// Small pictures for a GPU renderer gathered in one texture, so that a run of them (a screen's
// buttons, icons and tiles) is one draw where each picture of its own texture would be one draw
// each: SDL joins consecutive copies from the same texture with the same blending. Each picture
// sits one pixel inside its cell, ringed by copies of its edge pixels, so that filtered sampling
// at its edges reads what it would read clamped to the edges of a texture of its own.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/backends/sdl_draw/atlas_cells.hpp"

namespace engine {

class TextureAtlas {
public:
    static constexpr int kPageSide = 2048;
    // A picture up to this side less the ring goes in the atlas; larger ones get their own texture.
    static constexpr int kLargestCell = 256;
    static constexpr int kSmallestCell = 16;

    // `renderer` is not owned and must outlive this; the page is made on the first Add.
    explicit TextureAtlas(SDL_Renderer* renderer);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    struct Place {
        SDL_Texture* texture = nullptr;  // null: not in the atlas
        SDL_Rect part{0, 0, 0, 0};       // where the picture lies in the texture
        AtlasCell cell;
    };
    // Copies ARGB8888 `pixels` (`pitch` bytes a row) into a free cell; a null texture when the
    // picture is too large, the page is full or cannot be made or written.
    Place Add(const void* pixels, int width, int height, int pitch);
    // Frees a place Add gave.
    void Remove(const Place& place);

private:
    SDL_Renderer* renderer_;
    SDL_Texture* page_ = nullptr;
    bool failed_ = false;
    AtlasCells cells_{kPageSide, kLargestCell, kSmallestCell};
    std::vector<uint32_t> ringed_;  // a picture with its ring, kept for the next
};

}  // namespace engine
