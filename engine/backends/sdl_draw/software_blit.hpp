#pragma once
// Drawing straight onto a software renderer's surface where SDL's own software paths are slow:
// - a turned copy of a picture: one pass over the turned picture's bounds with bilinear filtering,
//   blending onto the target. SDL's rotates into fresh scratch surfaces (several heap allocations
//   and three passes a call), which made a kicked weapon the costliest thing on its screen;
// - an opaque copy: row by row with the C library's memcpy, where SDL copies with MMX;
// - a scaled opaque copy: straight onto the target, where SDL scales a picture reaching past the
//   output into a scratch surface of its whole size first;
// - a see-through copy (a fading view, a picture's soft edges): two pixels at a time;
// - a see-through colour over a rectangle (a flash), two channels at a time.
// The caller flushes the renderer's queued drawing first. Targets: 32-bit surfaces laid out as
// ARGB8888 or RGB888; the functions return false for any other, to be drawn by SDL instead.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

struct TurnedCopy {
    // The picture: ARGB8888 pixels, `pitch` bytes a row.
    const void* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    // The part of the picture that is not wholly clear, in its pixels (0 x 0: all of it): only
    // what it covers is visited.
    SDL_Rect content{0, 0, 0, 0};
    // Where the picture lies before it is turned, in output pixels (it may be scaled).
    SDL_FRect dst{};
    // Turned clockwise on the output (y down) about the centre of `dst`, after flipping.
    double degrees = 0;
    bool flipX = false, flipY = false;
    // Colour and alpha modulation, as SDL_SetTextureColorMod and SDL_SetTextureAlphaMod.
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Blends `copy` onto `target` inside `clip` (null: the whole surface), as SDL_BLENDMODE_BLEND does.
bool DrawTurned(SDL_Surface* target, const SDL_Rect* clip, const TurnedCopy& copy);

// Copies ARGB8888 `pixels` (`width` x `height`, `pitch` bytes a row) with their top left corner at
// (x, y) on `target`, overwriting, inside `clip` (null: the whole surface).
bool CopyOpaque(SDL_Surface* target, const SDL_Rect* clip, const void* pixels, int width, int height,
                int pitch, int x, int y);

// Copies opaque ARGB8888 `pixels` (`width` x `height`, `pitch` bytes a row) scaled to fill `dst`
// (output pixels, any part of it off the target), overwriting, inside `clip` (null: the whole
// surface), with bilinear filtering and the edge texels repeated beyond the picture's edges. Each
// source row is scaled across once and kept while output rows fall between it and the next, so a
// picture blown up many times (a small raster standing in for a large one) costs a blend of two
// rows a pixel. `rows` is scratch space, kept by the caller so a frame allocates nothing.
bool ScaleOpaque(SDL_Surface* target, const SDL_Rect* clip, const void* pixels, int width, int height,
                 int pitch, const SDL_FRect& dst, std::vector<uint32_t>& rows);

// Blends ARGB8888 `pixels` (straight alpha, each pixel's alpha scaled by `alpha`) with their top left
// corner at (x, y) onto `target`, inside `clip` (null: the whole surface), as SDL_BLENDMODE_BLEND does.
bool BlendCopy(SDL_Surface* target, const SDL_Rect* clip, const void* pixels, int width, int height,
               int pitch, int x, int y, uint8_t alpha);

// Blends 0xRRGGBB `rgb` at `alpha` (0..255) over `rect` of `target`, as SDL_BLENDMODE_BLEND does.
bool BlendColour(SDL_Surface* target, const SDL_Rect& rect, uint32_t rgb, uint8_t alpha);

}  // namespace engine
