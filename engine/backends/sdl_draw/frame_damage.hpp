#pragma once
// What changed on the output since the frame last shown, worked out from what each frame drew. A
// window whose pixels are handed to the display whole every frame (SDL's software renderer over an
// X framebuffer: 10 MB at 1080 x 2340) need hand over only those parts.
//
// Each drawing of a frame is noted as a record of everything that decides its pixels (the
// picture, the part of it, where it goes, turned how, tinted how, clipped how) and the output
// rectangle it can touch. A frame's records are matched in order against the last shown frame's;
// a pixel that no unmatched record, old or new, can touch met the same drawings in the same order
// as before, so it came out the same. This holds because a picture's pixels never change once it
// is made (a new raster or text is a new texture, told apart by a serial of its own) and because
// every frame starts by covering the whole output (a clear or an opaque picture), which is noted
// like any drawing.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

class FrameDamage {
public:
    struct Record {
        uint64_t picture = 0;  // the texture's serial; 0 for a plain colour
        int32_t sourceX = 0, sourceY = 0, sourceW = 0, sourceH = 0;  // 0 x 0: the whole texture
        float x = 0, y = 0, w = 0, h = 0;                            // where it goes on the output
        double degrees = 0;
        int32_t flip = 0;
        uint32_t colour = 0;                                   // the tint (RGBA), or the plain colour
        int32_t clipX = 0, clipY = 0, clipW = -1, clipH = -1;  // -1 x -1: unclipped
        SDL_Rect reach{};                                      // the output pixels it can touch
        bool operator==(const Record& o) const;
    };

    FrameDamage();

    // A serial standing for `texture`'s pixels while it lives (kept in its user data); 0 for none.
    static uint64_t Serial(SDL_Texture* texture);

    // Starts noting a frame drawn on an output of `width` x `height` pixels.
    void BeginFrame(int width, int height);
    void Add(const Record& record);
    // The frame noted since BeginFrame was shown: the next is compared with it.
    void Shown();
    // The display no longer holds what was shown (the window was exposed, shown again or resized):
    // the next frame is handed over whole.
    void Forget();

    // The output rectangles that changed since the frame last shown, clipped to the output: none
    // when nothing did, the whole output when there is nothing to compare with. At most
    // kMaxRectangles; more are merged into their bounding box.
    const std::vector<SDL_Rect>& Changed();

    static constexpr size_t kMaxRectangles = 8;

private:
    void Touch(const SDL_Rect& reach);

    std::vector<Record> current_, shown_;
    std::vector<SDL_Rect> changed_;
    int width_ = 0, height_ = 0, shownWidth_ = 0, shownHeight_ = 0;
    bool haveShown_ = false;
};

}  // namespace engine
