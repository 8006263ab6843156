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
//
// A framebuffer that keeps its pixels between frames need not even be drawn whole: only the rows
// that changed are drawn again (RowsToRedraw), each band of them by the frame's drawings clipped to it.
// A drawing's pixels in a row do not depend on which other rows are drawn, except where SDL scales
// or turns a picture itself (it fits the picture to the clip): a band is widened to the whole
// height of every such drawing it cuts.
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
        // Its pixels in a row come out the same whichever band of rows it is clipped to (false:
        // drawn by SDL's own scaling or turning, which fits the picture to the clip).
        bool splitsByRows = true;
        bool operator==(const Record& o) const;
    };

    FrameDamage();

    // A serial standing for `texture`'s pixels while it lives (kept in its user data); 0 for none.
    static uint64_t Serial(SDL_Texture* texture);

    // Starts noting a frame drawn on an output of `width` x `height` pixels.
    void BeginFrame(int width, int height);
    void Add(const Record& record);
    // The output's pixels inside `rows` were drawn over for a frame that may not be shown: until a
    // frame is, every later Changed() hands them over and RowsToRedraw() draws them again.
    void Drawn(const std::vector<SDL_Rect>& rows);
    // The frame noted since BeginFrame was shown: the next is compared with it.
    void Shown();
    // The display no longer holds what was shown (the window was exposed, shown again or resized):
    // the next frame is handed over whole.
    void Forget();

    // The output rectangles that changed since the frame last shown, clipped to the output: none
    // when nothing did, the whole output when there is nothing to compare with. At most
    // kMaxRectangles; more are merged into their bounding box.
    const std::vector<SDL_Rect>& Changed();
    // What Changed() gave last.
    const std::vector<SDL_Rect>& LastChanged() const { return changed_; }

    // Works out Changed(), and the bands of whole rows that hold it, widened to the whole height of
    // every drawing that does not split by rows and that they would cut, and joined where they lie
    // close: what a framebuffer still holding the frame last shown (but for the rows Drawn since)
    // draws again. Top to bottom.
    const std::vector<SDL_Rect>& RowsToRedraw();

    static constexpr size_t kMaxRectangles = 8;
    // Bands closer than this many rows are drawn as one: a pass over the frame's drawings costs
    // more than the rows between them.
    static constexpr int kJoinedRows = 48;

private:
    struct Rows {
        int top, bottom;  // [top, bottom)
    };
    // Adds `reach`, clipped to the output, to `into`, merging overlaps (at most kMaxRectangles).
    void Touch(std::vector<SDL_Rect>& into, const SDL_Rect& reach) const;
    // Sorts and joins bands_ that overlap or lie within kJoinedRows of each other.
    void JoinBands();

    std::vector<Record> current_, shown_;
    std::vector<SDL_Rect> changed_, drawnUnshown_, rows_;
    std::vector<Rows> bands_;
    int width_ = 0, height_ = 0, shownWidth_ = 0, shownHeight_ = 0;
    bool haveShown_ = false;
};

}  // namespace engine
