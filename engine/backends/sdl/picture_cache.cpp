#include "engine/backends/sdl/picture_cache.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_store.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {

// Larger rasters are scaled up when drawn: beyond this a texture costs more than it shows.
constexpr int kMaxRasterSide = 4096;
// Frames a raster may go unused before it is freed (about ten seconds at 60 Hz).
constexpr int64_t kRasterIdleFrames = 600;

bool EndsWithSvg(std::string_view path) {
    if (path.size() < 4) return false;
    std::string tail(path.substr(path.size() - 4));
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".svg";
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, bool steady) : renderer_(renderer), steady_(steady) {}

PictureCache::~PictureCache() {
    for (auto& [path, source] : sources_) {
        for (Raster& r : source.rasters) SDL_DestroyTexture(r.texture);
    }
}

void PictureCache::Fail(Source& source, std::string_view path, const std::string& problem) {
    source.failed = true;
    Log::Error("picture \"" + std::string(path) + "\": " + problem);
}

PictureCache::Source& PictureCache::Find(std::string_view path) {
    auto it = sources_.find(std::string(path));
    if (it != sources_.end()) return it->second;
    Source& source = sources_[std::string(path)];
    source.svg = EndsWithSvg(path);
    try {
        source.file = AssetStore::Resolve(path).string();
    } catch (const AssetPathError& e) {
        Fail(source, path, e.what());
        return source;
    }
    // The first load at the picture's own size tells its size; for bitmaps it is the only one.
    SDL_Surface* surface = IMG_Load(source.file.c_str());
    if (!surface) {
        Fail(source, path, "cannot load " + source.file + ": " + IMG_GetError());
        return source;
    }
    source.naturalWidth = surface->w;
    source.naturalHeight = surface->h;
    ++rasterCount_;
    SDL_Texture* texture = ToTexture(surface);  // frees the surface
    if (!texture) {
        Fail(source, path, std::string("cannot make a texture: ") + SDL_GetError());
        return source;
    }
    source.rasters.push_back({source.naturalWidth, source.naturalHeight, source.naturalWidth,
                              source.naturalHeight, texture, frame_});
    return source;
}

SDL_Texture* PictureCache::ToTexture(SDL_Surface* surface) {
    // One layout for every picture, the one frames are drawn in: blending like layouts takes SDL's
    // fast blitter in software, where the rasteriser's own byte order would take the generic one.
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
            SDL_FreeSurface(surface);
            surface = argb;
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

bool PictureCache::NaturalSize(std::string_view path, int& width, int& height) {
    Source& source = Find(path);
    if (source.failed) return false;
    width = source.naturalWidth;
    height = source.naturalHeight;
    return width > 0 && height > 0;
}

SDL_Texture* PictureCache::Rasterise(Source& source, int width, int height) {
    SDL_RWops* rw = SDL_RWFromFile(source.file.c_str(), "rb");
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    if (!surface) return nullptr;
    ++rasterCount_;
    // The rasteriser keeps the picture's aspect ratio; a picture drawn stretched is stretched here,
    // once, so every frame copies it unscaled (scaling on each copy is the slow path in software).
    if (surface->w != width || surface->h != height) {
        SDL_Surface* source32 = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (source32 && exact && SDL_SoftStretchLinear(source32, nullptr, exact, nullptr) == 0) {
            SDL_FreeSurface(surface);
            surface = exact;
            exact = nullptr;
        }
        SDL_FreeSurface(source32);
        SDL_FreeSurface(exact);
    }
    int w = surface->w, h = surface->h;
    SDL_Texture* texture = ToTexture(surface);
    if (!texture) return nullptr;
    source.rasters.push_back({w, h, width, height, texture, frame_});
    return texture;
}

SDL_Texture* PictureCache::Get(std::string_view path, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    Source& source = Find(path);
    if (source.failed || source.rasters.empty()) return nullptr;
    if (!source.svg) {
        source.rasters.front().lastUsed = frame_;
        return source.rasters.front().texture;
    }
    width = std::min(width, kMaxRasterSide);
    height = std::min(height, kMaxRasterSide);
    for (Raster& r : source.rasters) {
        // The rasteriser may round one side differently; within a pixel is the same raster.
        bool asked = r.requestedWidth == width && r.requestedHeight == height;
        if (asked || (std::abs(r.width - width) <= 1 && std::abs(r.height - height) <= 1)) {
            r.lastUsed = frame_;
            return r.texture;
        }
    }
    bool rasterise = !steady_;
    if (steady_) {
        auto [it, fresh] = source.requested.try_emplace({width, height}, frame_);
        rasterise = !fresh && it->second < frame_;
    }
    if (rasterise) {
        if (SDL_Texture* texture = Rasterise(source, width, height)) {
            source.requested.erase({width, height});
            return texture;
        }
    }
    // Meanwhile the raster nearest in size stands in, scaled.
    Raster* nearest = nullptr;
    double best = 0;
    for (Raster& r : source.rasters) {
        double d = std::fabs(std::log(static_cast<double>(r.width) / width)) +
                   std::fabs(std::log(static_cast<double>(r.height) / height));
        if (!nearest || d < best) {
            nearest = &r;
            best = d;
        }
    }
    nearest->lastUsed = frame_;
    return nearest->texture;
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
            SDL_DestroyTexture(idle->texture);
            rasters.erase(idle);
        }
        std::erase_if(source.requested, [&](const auto& entry) { return frame_ - entry.second > 2; });
    }
}

}  // namespace engine
