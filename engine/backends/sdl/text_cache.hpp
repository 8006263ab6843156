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
    explicit TextCache(SDL_Renderer* renderer);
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
    // Ends a frame: texts unused for a while are freed.
    void EndFrame();

private:
    struct Entry {
        Rendered rendered;
        int64_t lastUsed = 0;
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
    std::string key_;  // the key being looked up, reused so that a cached text costs no allocation
};

}  // namespace engine
