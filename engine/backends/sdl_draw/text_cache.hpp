#pragma once
// Text for one SDL renderer: fonts opened once per face and pixel size, each distinct text
// rendered once (white, so a colour tint can be applied when drawing) and kept while it is used.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace engine {

class TextCache {
public:
    // The faces used when a text names no font (or a bold one that is not an asset).
    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    enum class Align { Left, Center, Right };

    struct Rendered {
        SDL_Texture* texture = nullptr;  // null for empty text or a font that cannot be opened
        int width = 0, height = 0;       // pixels
    };

    // `renderer` is not owned and must outlive the cache.
    // With `steady` (a window drawn every frame), a text asked for at a size it was not rendered
    // at in an earlier frame (a growing dialog) is shown from its rendering at another size,
    // scaled, until the size has settled; a text never rendered before is rendered at once, unless
    // the frame has already spent its time rendering texts: then it is drawn from a later frame.
    explicit TextCache(SDL_Renderer* renderer, bool steady = false);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // `text` in the font named by `font` (an asset path; "" the regular face; a name with "Bold"
    // that is not an asset, the bold face) at `pixelSize` pixels, wrapped at `wrapWidth` pixels
    // (0: no wrapping), lines aligned by `align`.
    Rendered Get(std::string_view font, int pixelSize, std::string_view text, int wrapWidth, Align align);
    // The largest pixel size from `pixelSize` down to `minSize` at which `text` fits on one line
    // `width` pixels wide; `minSize` when none does. Remembered per font, text, size and width.
    int FitOnOneLine(std::string_view font, int pixelSize, int minSize, std::string_view text, int width);
    // Texts rendered so far, for tests and benchmarks.
    int64_t renderCount() const { return renderCount_; }
    // Ends a frame: texts unused for a while are freed.
    void EndFrame();

private:
    struct Entry {
        Rendered rendered;
        int64_t lastUsed = 0;
        std::string family;  // the key without the sizes: renderings of one text at other sizes
        int pixelSize = 0;
    };

    TTF_Font* Font(std::string_view font, int pixelSize);
    std::string FontFile(std::string_view font);

    SDL_Renderer* renderer_;
    bool ttfReady_ = false;
    int64_t frame_ = 0;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;  // (file, pixel size); null: failed
    std::unordered_map<std::string, std::string> fontFiles_;  // font name -> file
    std::unordered_map<std::string, Entry> texts_;
    std::unordered_map<std::string, int> fits_;  // FitOnOneLine's answers
    // A rendering of the text in `family_` at another size, scaled to `pixelSize`; null texture when
    // there is none.
    Rendered StandIn(int pixelSize);
    // True once the text in key_ was asked for (and stood in for) in an earlier frame.
    bool Settled();

    bool steady_ = false;
    int64_t renderCount_ = 0;
    static constexpr double kRenderMillisecondsAFrame = 3;
    int renderedThisFrame_ = 0;
    Uint64 renderTicks_ = 0;  // spent rendering this frame, in performance-counter ticks
    std::string family_;      // the family of the text being looked up
    // Texts stood in for in this frame or the last: hash of their key and the frame first asked.
    // Every one is kept, however many change at once (a dialog growing in has a dozen), so each
    // settles the frame after its size stops changing; the vector keeps its room between frames.
    std::vector<std::pair<size_t, int64_t>> misses_;
    std::string key_;  // the key being looked up, reused so that a cached text costs no allocation
};

}  // namespace engine
