#include "engine/backends/sdl_draw/picture_cache.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/assets/asset_store.hpp"
#include "engine/backends/sdl_draw/image_library.hpp"
#include "engine/backends/sdl_draw/svg_decode.hpp"
#include "engine/backends/sdl_draw/svg_decode_limits.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {

// Larger rasters are scaled up when drawn: beyond this a texture costs more than it shows.
constexpr int kMaxRasterSide = 4096;
// Frames a raster may go unused before it is freed (about ten seconds at 60 Hz).
constexpr int64_t kRasterIdleFrames = 600;

// A picture file larger than this is not one of the game's pictures.
constexpr std::uintmax_t kMaxPictureBytes = 16 << 20;

bool ReadFile(const std::string& file, std::string& bytes, std::string& problem) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        problem = "cannot load " + file + ": " + ec.message();
        return false;
    }
    if (size > kMaxPictureBytes) {
        problem = "cannot load " + file + ": larger than " + std::to_string(kMaxPictureBytes) + " bytes";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    bytes.assign(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        problem = "cannot load " + file + ": a read failed";
        return false;
    }
    return true;
}

// Bitmaps are PNG files only, decoded by libpng through SDL_image's PNG loader: SDL_image's
// automatic detection would hand a file of another format (an SVG named .png, say) to a decoder
// that trusts its declared size. A PNG declares its size in its first 24 bytes, so one beyond the
// raster limits is refused before anything is allocated for it.
bool PngHeaderFits(const std::string& file, std::string& problem) {
    unsigned char head[24] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() < static_cast<std::streamsize>(sizeof head) || !std::equal(kPng, kPng + 8, head)) {
        problem = file + ": not a PNG picture (a picture is an SVG or a PNG file)";
        return false;
    }
    auto big = [&](int at) {
        return uint32_t{head[at]} << 24 | uint32_t{head[at + 1]} << 16 | uint32_t{head[at + 2]} << 8 |
               head[at + 3];
    };
    uint32_t width = big(16), height = big(20);
    std::string outside = CheckDecodeLimits(width, height, "a PNG");
    if (!outside.empty()) {
        problem = file + ": " + outside;
        return false;
    }
    return true;
}

// Multiplies every pixel's colour by `tint` (0xRRGGBB), as the renderer's colour modulation would.
void Tint(std::vector<uint32_t>& pixels, uint32_t tint) {
    uint32_t r = tint >> 16 & 0xff, g = tint >> 8 & 0xff, b = tint & 0xff;
    for (uint32_t& p : pixels) {
        uint32_t pr = (p >> 16 & 0xff) * r / 255, pg = (p >> 8 & 0xff) * g / 255, pb = (p & 0xff) * b / 255;
        p = (p & 0xff000000u) | pr << 16 | pg << 8 | pb;
    }
}

PictureCache::Opacity OpacityOf(const DecodedPicture& picture) {
    const std::vector<uint32_t>& pixels = picture.pixels;
    PictureCache::Opacity o;
    o.all = std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 0xff; });
    o.inside = o.all;
    constexpr int b = PictureCache::kOpaqueBorder;
    int w = picture.width, h = picture.height;
    if (!o.all && pixels.size() >= static_cast<size_t>(w) * static_cast<size_t>(h)) {
        int x0 = w, x1 = -1, y0 = h, y1 = -1;
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
            int first = 0;
            while (first < w && (row[first] >> 24) == 0) ++first;
            if (first == w) continue;
            int last = w - 1;
            while ((row[last] >> 24) == 0) --last;
            x0 = std::min(x0, first), x1 = std::max(x1, last), y0 = std::min(y0, y), y1 = y;
        }
        // A wholly clear picture keeps one pixel, so that "all of it" is never read into it.
        o.content = x1 < 0 ? SDL_Rect{0, 0, 1, 1} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    if (o.all || w <= 2 * b || h <= 2 * b || pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h))
        return o;
    o.inside = true;
    for (int y = b; y < h - b && o.inside; ++y) {
        const uint32_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        o.inside = std::all_of(row + b, row + w - b, [](uint32_t p) { return (p >> 24) == 0xff; });
    }
    return o;
}

bool EndsWithSvg(std::string_view path) {
    if (path.size() < 4) return false;
    std::string tail(path.substr(path.size() - 4));
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".svg";
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, bool steady) : renderer_(renderer), steady_(steady) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

PictureCache::~PictureCache() {
    if (worker_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        worker_.join();
    }
    for (auto& [path, source] : sources_) {
        for (Raster& r : source.rasters) Free(r);
    }
}

void PictureCache::UseAtlas() {
    if (!atlas_) atlas_ = std::make_unique<TextureAtlas>(renderer_);
}

void PictureCache::Free(Raster& raster) {
    if (raster.place.cell.side > 0) {
        atlas_->Remove(raster.place);
    } else {
        SDL_DestroyTexture(raster.texture);
    }
    raster.texture = nullptr;
}

SDL_Rect PictureCache::PartOf(const Raster& raster) {
    return raster.place.cell.side > 0 ? raster.place.part : SDL_Rect{0, 0, 0, 0};
}

void PictureCache::Fail(Source& source, std::string_view path, const std::string& problem) {
    source.failed = true;
    Log::Error("picture \"" + std::string(path) + "\": " + problem);
}

PictureCache::Source& PictureCache::Find(std::string_view path) {
    auto it = sources_.find(path);
    if (it != sources_.end()) return it->second;
    Source& source = sources_[std::string(path)];
    const size_t hash = path.find('#');
    const std::string_view file = path.substr(0, hash);
    if (hash != std::string_view::npos) source.layer = std::string(path.substr(hash + 1));
    source.svg = EndsWithSvg(file);
    if (!source.svg && !source.layer.empty()) {
        Fail(source, path, "only an SVG picture has layers");
        return source;
    }
    try {
        source.file = AssetStore::Resolve(file).string();
    } catch (const AssetPathError& e) {
        Fail(source, path, e.what());
        return source;
    }
    if (source.svg) {
        // Only the declared size is read here: the first raster is made at the size it is drawn,
        // capped, so no file decides how large a raster gets.
        std::string problem;
        if (!ReadFile(source.file, source.bytes, problem)) {
            Fail(source, path, problem);
            return source;
        }
        SvgSize size = ReadSvgSize(source.bytes);
        if (!size.error.empty()) {
            Fail(source, path, source.file + ": " + size.error);
            return source;
        }
        source.naturalWidth = size.width;
        source.naturalHeight = size.height;
        return source;
    }
    // A bitmap is loaded once, at its own size, after its header says that size is a sane one.
    std::string problem;
    if (!PngHeaderFits(source.file, problem)) {
        Fail(source, path, problem);
        return source;
    }
    const ImageLibrary* image = ImageLibrary::Get(problem);
    if (!image) {
        Fail(source, path, "cannot load " + source.file + ": " + problem);
        return source;
    }
    SDL_RWops* rw = SDL_RWFromFile(source.file.c_str(), "rb");
    SDL_Surface* surface = rw ? image->LoadPNG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surface) {
        Fail(source, path, "cannot load " + source.file + ": " + IMG_GetError());
        return source;
    }
    source.naturalWidth = surface->w;
    source.naturalHeight = surface->h;
    ++rasterCount_;
    TextureAtlas::Place made = ToTexture(surface);  // frees the surface
    if (!made.texture) {
        Fail(source, path, std::string("cannot make a texture: ") + SDL_GetError());
        return source;
    }
    source.rasters.push_back({source.naturalWidth,
                              source.naturalHeight,
                              source.naturalWidth,
                              source.naturalHeight,
                              kNoTint,
                              made.texture,
                              made,
                              frame_,
                              {}});
    return source;
}

TextureAtlas::Place PictureCache::ToTexture(SDL_Surface* surface) {
    // One layout for every picture, the one frames are drawn in: blending like layouts takes SDL's
    // fast blitter in software, where the rasteriser's own byte order would take the generic one.
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
            SDL_FreeSurface(surface);
            surface = argb;
        }
    }
    if (atlas_ && surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        TextureAtlas::Place place = atlas_->Add(surface->pixels, surface->w, surface->h, surface->pitch);
        if (place.texture) {
            SDL_FreeSurface(surface);
            return place;
        }
    }
    SDL_Texture* texture = nullptr;
    if (software_ && surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        // Lockable, so that a turned copy can read its pixels (see software_blit.hpp); in software a
        // streaming texture is a plain surface like any other.
        texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    surface->w, surface->h);
        if (texture && SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) != 0) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
    }
    if (!texture) texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!texture) return {};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return {texture, {}, {}};
}

bool PictureCache::NaturalSize(std::string_view path, int& width, int& height) {
    Source& source = Find(path);
    if (source.failed) return false;
    width = source.naturalWidth;
    height = source.naturalHeight;
    return width > 0 && height > 0;
}

PictureCache::Raster* PictureCache::Rasterise(Source& source, std::string_view path, int width, int height,
                                              uint32_t tint) {
    DecodedPicture picture = DecodeSvg(source.bytes, width, height, source.layer);
    if (!picture.error.empty()) {
        Fail(source, path, source.file + ": " + picture.error);
        return nullptr;
    }
    if (tint != kNoTint) Tint(picture.pixels, tint);
    return AddRaster(source, path, picture, tint, OpacityOf(picture));
}

PictureCache::Raster* PictureCache::AddRaster(Source& source, std::string_view path, DecodedPicture& picture,
                                              uint32_t tint, Opacity opacity) {
    ++rasterCount_;
    int width = picture.width, height = picture.height;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    TextureAtlas::Place made = surface ? ToTexture(surface) : TextureAtlas::Place{};  // frees the surface
    if (!made.texture) {
        Fail(source, path, std::string("cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    source.rasters.push_back({width, height, width, height, tint, made.texture, made, frame_, opacity});
    return &source.rasters.back();
}

bool PictureCache::Queued(const Source& source, int width, int height, uint32_t tint) {
    return std::any_of(source.queued.begin(), source.queued.end(), [&](const Request& r) {
        return r.width == width && r.height == height && r.tint == tint;
    });
}

void PictureCache::Queue(Source& source, std::string_view path, int width, int height, uint32_t tint) {
    source.queued.push_back({width, height, tint, frame_});
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({std::string(path), &source.bytes, &source.layer, width, height, tint});
    }
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    wake_.notify_one();
}

void PictureCache::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        working_ = true;
        lock.unlock();
        // The document is read-only once loaded, and the decoder keeps no shared state.
        DecodedPicture picture = DecodeSvg(*job.bytes, job.width, job.height, *job.layer);
        Finished done{std::move(job), std::move(picture), {}};
        if (done.picture.error.empty()) {
            if (done.job.tint != kNoTint) Tint(done.picture.pixels, done.job.tint);
            done.opacity = OpacityOf(done.picture);
        }
        lock.lock();
        finished_.push_back(std::move(done));
        working_ = false;
        idle_.notify_all();
    }
}

void PictureCache::WaitForWorker() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [&] { return jobs_.empty() && !working_; });
    }
    // Everything waited for is drawn from the next frame on.
    drainAll_ = true;
    TakeFinished();
    drainAll_ = false;
}

void PictureCache::TakeFinished() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (collecting_.empty()) {
            collecting_.swap(finished_);
        } else {
            for (Finished& done : finished_) collecting_.push_back(std::move(done));
            finished_.clear();
        }
    }
    // Making textures is the main thread's share of a raster: a frame makes them for about
    // kTextureMillisecondsAFrame (at least one), and leaves the rest to the next frames, so that a
    // screen of new pictures never holds one frame long.
    const Uint64 start = SDL_GetPerformanceCounter();
    const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    size_t taken = 0;
    for (; taken < collecting_.size(); ++taken) {
        if (taken > 0 && !drainAll_ &&
            static_cast<double>(SDL_GetPerformanceCounter() - start) >
                kTextureMillisecondsAFrame * ticksPerMs) {
            break;
        }
        Finished& done = collecting_[taken];
        auto it = sources_.find(done.job.path);
        if (it == sources_.end()) continue;
        Source& source = it->second;
        std::erase_if(source.queued, [&](const Request& r) {
            return r.width == done.job.width && r.height == done.job.height && r.tint == done.job.tint;
        });
        if (source.failed) continue;
        if (!done.picture.error.empty()) {
            Fail(source, done.job.path, source.file + ": " + done.picture.error);
            continue;
        }
        AddRaster(source, done.job.path, done.picture, done.job.tint, done.opacity);
    }
    collecting_.erase(collecting_.begin(), collecting_.begin() + static_cast<ptrdiff_t>(taken));
}

bool PictureCache::Settled(Source& source, int width, int height, uint32_t tint) {
    for (Request& r : source.requested) {
        if (r.frame >= 0 && r.width == width && r.height == height && r.tint == tint) {
            if (r.frame < frame_) {
                r.frame = -1;
                return true;
            }
            return false;
        }
    }
    source.requested[source.nextRequest] = {width, height, tint, frame_};
    source.nextRequest = (source.nextRequest + 1) % source.requested.size();
    return false;
}

PictureCache::Picture PictureCache::Get(std::string_view path, int width, int height, uint32_t tint) {
    if (width <= 0 || height <= 0) return {};
    Source& source = Find(path);
    if (source.failed) return {};
    if (!source.svg) {
        source.rasters.front().lastUsed = frame_;
        const Raster& r = source.rasters.front();
        return {r.texture, PartOf(r), false, false};
    }
    width = std::min(width, kMaxRasterSide);
    height = std::min(height, kMaxRasterSide);
    auto sameSize = [&](const Raster& r) {
        // Within a pixel is the same raster: drawn sizes come from rounded rectangles.
        return (r.requestedWidth == width && r.requestedHeight == height) ||
               (std::abs(r.width - width) <= 1 && std::abs(r.height - height) <= 1);
    };
    auto use = [&](Raster& r) {
        r.lastUsed = frame_;
        return Picture{r.texture,     PartOf(r),        r.tint != kNoTint,
                       r.opacity.all, r.opacity.inside, r.opacity.content};
    };
    Raster* plain = nullptr;
    if (!steady_) {
        // A one-off drawing (a screenshot) is drawn as by a cache made for it, though the cache is
        // kept between drawings: first a raster this drawing used, within a pixel; then one made
        // earlier for exactly this size, the raster rasterising again would make.
        for (Raster& r : source.rasters)
            if (r.tint == tint && r.lastUsed == frame_ && sameSize(r)) return use(r);
        for (Raster& r : source.rasters)
            if (r.tint == tint && r.requestedWidth == width && r.requestedHeight == height) return use(r);
    }
    for (Raster& r : source.rasters) {
        if (!sameSize(r)) continue;
        if (r.tint == tint && steady_) return use(r);
        if (r.tint == kNoTint) plain = &r;
    }
    if (!steady_) {
        if (Raster* made = Rasterise(source, path, width, height, tint)) return use(*made);
        if (source.rasters.empty()) return {};
    } else if (!Queued(source, width, height, tint) &&
               (source.rasters.empty() || Settled(source, width, height, tint))) {
        // A first raster is asked for at once: there is nothing yet to stand in for it.
        Queue(source, path, width, height, tint);
    }
    if (source.rasters.empty()) return {};
    // Meanwhile the plain raster of this size, or else the raster nearest in size, stands in.
    if (plain) return use(*plain);
    Raster* nearest = nullptr;
    double best = 0;
    for (Raster& r : source.rasters) {
        double d = std::fabs(std::log(static_cast<double>(r.width) / width)) +
                   std::fabs(std::log(static_cast<double>(r.height) / height)) + (r.tint == tint ? 0 : 0.01);
        if (!nearest || d < best) {
            nearest = &r;
            best = d;
        }
    }
    Picture standIn = use(*nearest);
    standIn.standIn = true;
    return standIn;
}

void PictureCache::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto& [path, source] : sources_) {
        // Keep at least one raster per picture so it never has to be loaded from disk again.
        auto& rasters = source.rasters;
        while (rasters.size() > 1) {
            auto idle = std::find_if(rasters.begin(), rasters.end(), [&](const Raster& r) {
                return frame_ - r.lastUsed > kRasterIdleFrames;
            });
            if (idle == rasters.end()) break;
            Free(*idle);
            rasters.erase(idle);
        }
        for (Request& r : source.requested) {
            if (r.frame >= 0 && frame_ - r.frame > 2) r.frame = -1;
        }
    }
}

}  // namespace engine
