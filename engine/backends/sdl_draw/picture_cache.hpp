#pragma once
// Pictures for one SDL renderer: SVG assets rasterised (by librsvg, see svg_decode.hpp) at the
// pixel size they are drawn, capped at kMaxRasterSide a side whatever size the file declares; other
// pictures must be PNG files, loaded once at their own size when it is within the decoding limits.
// A picture that cannot be loaded or decoded is reported once, naming its path and the cause, and
// then draws nothing.
#include <SDL.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/backends/sdl_draw/svg_decode.hpp"
#include "engine/backends/sdl_draw/texture_atlas.hpp"

namespace engine {

class PictureCache {
public:
    // `renderer` is not owned and must outlive the cache. With `steady` set (a window drawn every
    // frame), an SVG drawn at a size it was not drawn at in an earlier frame is shown from its
    // nearest raster, so animated sizes cost no rasterising until they settle; a settled size, and
    // a picture's first raster, are rasterised on a worker thread and shown from the frame after
    // they are ready (meanwhile the nearest raster stands in, or nothing for a first raster), so
    // no frame waits for a rasteriser. Without it (one-off drawings such as screenshots) every
    // size is rasterised exactly, at once.
    PictureCache(SDL_Renderer* renderer, bool steady);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture's own size in pixels (an SVG's declared size); false when it cannot be loaded.
    bool NaturalSize(std::string_view path, int& width, int& height);
    // No tint: the picture's own colours.
    static constexpr uint32_t kNoTint = 0xffffff;
    static constexpr int kOpaqueBorder = 2;
    struct Opacity {
        bool all = false, inside = false;
        SDL_Rect content{0, 0, 0, 0};  // the pixels with any alpha (0 x 0: the whole picture)
    };

    struct Picture {
        SDL_Texture* texture = nullptr;  // null when the picture cannot be loaded or the size is empty
        // Where the picture lies in `texture`: all of it, or its part of the atlas (see UseAtlas).
        SDL_Rect part{0, 0, 0, 0};
        bool tinted = false;  // the tint is in the pixels: draw with no colour modulation
        bool opaque = false;  // every pixel is opaque
        // Every pixel at least kOpaqueBorder pixels inside the edges is opaque (a picture whose
        // edge pixels are only partly covered, as a scaled backdrop's are).
        bool opaqueInside = false;
        // The part of the texture that is not wholly clear, in its pixels (0 x 0: all of it).
        SDL_Rect content{0, 0, 0, 0};
        // A raster of another size shown until the one asked for is made (steady caches only).
        bool standIn = false;
    };
    // A texture showing the picture for drawing at `width` × `height` pixels (it may be a raster
    // of another size, to be scaled). An SVG drawn with `tint` (0xRRGGBB, multiplied into its
    // colours) gets a raster with the tint in its pixels, since modulating colours while blending
    // is the slow path of the software renderer; until it exists the plain one stands in.
    Picture Get(std::string_view path, int width, int height, uint32_t tint = kNoTint);
    // From now on, rasters small enough are made in one shared texture (see texture_atlas.hpp):
    // for GPU renderers, where a draw call has a cost of its own. Callers draw `Picture::part`.
    void UseAtlas();
    // Ends a frame: rasters unused for a while are freed.
    void EndFrame();
    // Starts a frame: rasters the worker finished become textures, to be drawn from this frame on
    // (for about 3 ms of the frame, at least one; the rest in the frames after).
    void TakeFinished();
    // Waits until the worker has finished every raster asked for so far and makes their textures
    // (tests and benchmarks).
    void WaitForWorker();

    // Rasterisations done so far (SVG renders and bitmap loads), for tests and benchmarks.
    int64_t rasterCount() const { return rasterCount_; }

private:
    struct Raster {
        int width = 0, height = 0;
        // The size it was asked for: the rasteriser keeps the picture's aspect ratio, so a picture
        // drawn stretched gets a raster of another shape, which must still be found by this size.
        int requestedWidth = 0, requestedHeight = 0;
        uint32_t tint = kNoTint;
        SDL_Texture* texture = nullptr;
        TextureAtlas::Place place;  // where it lies in the atlas, if it has a cell there
        int64_t lastUsed = 0;
        Opacity opacity;
    };
    // A size (and tint) asked for that has no raster yet, and the frame it was first asked for.
    struct Request {
        int width = 0, height = 0;
        uint32_t tint = kNoTint;
        int64_t frame = -1;
    };
    struct Source {
        bool failed = false;
        bool svg = false;
        std::string file;
        std::string layer;  // the id after '#' in the path: only that element is drawn
        std::string bytes;  // an SVG's document, read once
        int naturalWidth = 0, naturalHeight = 0;
        std::vector<Raster> rasters;
        // The latest sizes asked for without a raster, oldest overwritten: fixed, so an animated
        // size costs no allocation.
        std::array<Request, 4> requested{};
        size_t nextRequest = 0;
        std::vector<Request> queued;  // given to the worker and not back yet
    };
    struct Job {
        std::string path;
        const std::string* bytes;  // the source's document; sources live as long as the cache
        const std::string* layer;  // the source's layer id
        int width, height;
        uint32_t tint;
    };
    struct Finished {
        Job job;
        DecodedPicture picture;
        Opacity opacity;
    };

    Source& Find(std::string_view path);
    Raster* Rasterise(Source& source, std::string_view path, int width, int height, uint32_t tint);
    // A raster (made on any thread) with the tint applied, as a texture in `source`; null on failure.
    Raster* AddRaster(Source& source, std::string_view path, DecodedPicture& picture, uint32_t tint,
                      Opacity opacity);
    void Queue(Source& source, std::string_view path, int width, int height, uint32_t tint);
    static bool Queued(const Source& source, int width, int height, uint32_t tint);
    void Work();
    // True once the same size and tint was asked for in an earlier frame (the size has settled).
    bool Settled(Source& source, int width, int height, uint32_t tint);
    // `surface` (which it frees) as a place in the atlas, or as a texture of its own (a place
    // with no cell); a null texture on failure.
    TextureAtlas::Place ToTexture(SDL_Surface* surface);
    static SDL_Rect PartOf(const Raster& raster);
    void Free(Raster& raster);
    void Fail(Source& source, std::string_view path, const std::string& problem);

    SDL_Renderer* renderer_;
    bool steady_;
    bool software_ = false;  // SDL's software renderer: textures are made lockable
    int64_t frame_ = 0;
    int64_t rasterCount_ = 0;
    // Looked up by string_view without making a key string: every draw finds its picture here.
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
    };
    std::unordered_map<std::string, Source, PathHash, std::equal_to<>> sources_;
    std::unique_ptr<TextureAtlas> atlas_;  // small rasters' shared texture, once UseAtlas was called

    // The worker (steady caches only), started with the first job.
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;              // guarded by mutex_
    std::vector<Finished> finished_;    // guarded by mutex_
    std::vector<Finished> collecting_;  // main thread: rasters being turned into textures, oldest first
    static constexpr double kTextureMillisecondsAFrame = 3;
    bool drainAll_ = false;
    bool stopping_ = false;  // guarded by mutex_
    bool working_ = false;   // guarded by mutex_: a job is being decoded
};

}  // namespace engine
