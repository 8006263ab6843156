#pragma once
// Pictures for one SDL renderer: SVG assets rasterised (by librsvg, see svg_decode.hpp) at the
// pixel size they are drawn, capped at kMaxRasterSide a side whatever size the file declares; PNG
// (and other bitmap) assets loaded once at their own size, a PNG only within the decoding limits.
// A picture that cannot be loaded or decoded is reported once, naming its path and the cause, and
// then draws nothing.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class PictureCache {
public:
    // `renderer` is not owned and must outlive the cache. With `steady` set, an SVG drawn at a
    // size it was not drawn at in an earlier frame is shown from its nearest raster instead of
    // being rasterised at once, so animated sizes cost no rasterising until they settle; without
    // it (one-off drawings such as screenshots) every size is rasterised exactly.
    PictureCache(SDL_Renderer* renderer, bool steady);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture's own size in pixels (an SVG's declared size); false when it cannot be loaded.
    bool NaturalSize(std::string_view path, int& width, int& height);
    // A texture showing the picture for drawing at `width` × `height` pixels (it may be a raster
    // of another size, to be scaled); null when the picture cannot be loaded or the size is empty.
    SDL_Texture* Get(std::string_view path, int width, int height);
    // Ends a frame: rasters unused for a while are freed.
    void EndFrame();

    // Rasterisations done so far (SVG renders and bitmap loads), for tests and benchmarks.
    int64_t rasterCount() const { return rasterCount_; }

private:
    struct Raster {
        int width = 0, height = 0;
        // The size it was asked for: the rasteriser keeps the picture's aspect ratio, so a picture
        // drawn stretched gets a raster of another shape, which must still be found by this size.
        int requestedWidth = 0, requestedHeight = 0;
        SDL_Texture* texture = nullptr;
        int64_t lastUsed = 0;
    };
    struct Source {
        bool failed = false;
        bool svg = false;
        std::string file;
        std::string bytes;  // an SVG's document, read once
        int naturalWidth = 0, naturalHeight = 0;
        std::vector<Raster> rasters;
        std::map<std::pair<int, int>, int64_t> requested;  // size -> first frame it was asked for
    };

    Source& Find(std::string_view path);
    SDL_Texture* Rasterise(Source& source, std::string_view path, int width, int height);
    // A texture of `surface` (which it frees), or null.
    SDL_Texture* ToTexture(SDL_Surface* surface);
    void Fail(Source& source, std::string_view path, const std::string& problem);

    SDL_Renderer* renderer_;
    bool steady_;
    int64_t frame_ = 0;
    int64_t rasterCount_ = 0;
    // Looked up by string_view without making a key string: every draw finds its picture here.
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
    };
    std::unordered_map<std::string, Source, PathHash, std::equal_to<>> sources_;
};

}  // namespace engine
