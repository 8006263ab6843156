#include "engine/backends/sdl_draw/sdl_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl_draw/software_blit.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particle_burst.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

namespace {

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

int Pixels(float v) {
    return static_cast<int>(std::lround(v));
}

// A colour as the tint a picture is rasterised with (white: none).
uint32_t TintOf(const Color& c) {
    return uint32_t{Channel(c.r)} << 16 | uint32_t{Channel(c.g)} << 8 | Channel(c.b);
}

bool Overlaps(const SDL_FRect& r, int width, int height) {
    return r.w > 0 && r.h > 0 && r.x < width && r.y < height && r.x + r.w > 0 && r.y + r.h > 0;
}

bool Overlaps(const SDL_FRect& r, const SDL_Rect& clip) {
    return r.x < clip.x + clip.w && r.y < clip.y + clip.h && r.x + r.w > clip.x && r.y + r.h > clip.y;
}

// Sets how a GPU renderer samples `texture`. A copy at the texture's own size on whole pixels
// samples every texel at its centre, where nearest and linear filtering give the same colour, and
// nearest is the cheaper one where the GPU runs on the CPU (a browser's SwiftShader). SDL sets a
// filter at once rather than in its queue of draws, so the draws queued before are made first.
void Filter(SDL_Renderer* renderer, SDL_Texture* texture, SDL_ScaleMode mode) {
    SDL_ScaleMode current = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(texture, &current) == 0 && current == mode) return;
    SDL_RenderFlush(renderer);
    SDL_SetTextureScaleMode(texture, mode);
}

// The part of a texture a picture is (null: the whole texture), for SDL's copies.
const SDL_Rect* PartOrWhole(const SDL_Rect& part) {
    return part.w > 0 && part.h > 0 ? &part : nullptr;
}

// The size of `part` of `texture` (see PartOrWhole).
void SizeOf(SDL_Texture* texture, const SDL_Rect* part, int& w, int& h) {
    if (part) {
        w = part->w;
        h = part->h;
    } else if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) {
        w = h = 0;
    }
}

// Whether `dst` is the size of `part` of `texture` (null: all of it) to within a pixel: a copy
// there is a plain one (see CopyWhole), not scaled.
bool OwnSize(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& dst) {
    int w = 0, h = 0;
    SizeOf(texture, part, w, h);
    return std::fabs(dst.w - static_cast<float>(w)) <= 1.0f &&
           std::fabs(dst.h - static_cast<float>(h)) <= 1.0f;
}

// Copies a whole picture (`part` of `texture`, null: all of it) to `dst`. When `dst` is the
// picture's own size to within a pixel it is snapped to whole pixels: the software renderer
// truncates float rectangles, and a width one pixel off the texture's sends every copy down its
// scaling path, many times slower than a plain blit.
void CopyWhole(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& dst,
               bool gpu) {
    if (OwnSize(texture, part, dst)) {
        int w = 0, h = 0;
        SizeOf(texture, part, w, h);
        SDL_Rect snapped{static_cast<int>(std::lround(dst.x + (dst.w - static_cast<float>(w)) / 2)),
                         static_cast<int>(std::lround(dst.y + (dst.h - static_cast<float>(h)) / 2)), w, h};
        if (gpu) Filter(renderer, texture, SDL_ScaleModeNearest);
        SDL_RenderCopy(renderer, texture, part, &snapped);
        return;
    }
    if (gpu) Filter(renderer, texture, SDL_ScaleModeLinear);
    SDL_RenderCopyF(renderer, texture, part, &dst);
}

// The output pixels a drawing of `dst` can touch: its rectangle, turned `degrees` about `pivot`
// (the bounds of its corners turned either way), and two pixels more for rounding and filtering.
SDL_Rect Reach(const SDL_FRect& dst, double degrees, SDL_FPoint pivot) {
    double x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.w, y1 = dst.y + dst.h;
    if (degrees != 0) {
        double cs = std::cos(degrees * M_PI / 180), sn = std::sin(degrees * M_PI / 180);
        double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
        for (double cx : {x0, x1}) {
            for (double cy : {y0, y1}) {
                double dx = cx - pivot.x, dy = cy - pivot.y;
                for (double turn : {sn, -sn}) {
                    double px = pivot.x + cs * dx - turn * dy, py = pivot.y + turn * dx + cs * dy;
                    left = std::min(left, px), right = std::max(right, px);
                    top = std::min(top, py), bottom = std::max(bottom, py);
                }
            }
        }
        x0 = left, x1 = right, y0 = top, y1 = bottom;
    }
    // Far off the output a rectangle is only clamped, so its sides stay within int.
    auto at = [](double v) { return static_cast<int>(std::clamp(v, -1e8, 1e8)); };
    int left = at(std::floor(x0)) - 2, top = at(std::floor(y0)) - 2;
    return {left, top, at(std::ceil(x1)) + 2 - left, at(std::ceil(y1)) + 2 - top};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool steady, SDL_Surface* target)
    : renderer_(renderer), target_(target), pictures_(renderer, steady), texts_(renderer, steady) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Room for the busiest scene (a gun in sustained fire: its casings, flashes and glows in the
    // air at once), so the list never grows in the middle of play.
    spriteItems_.reserve(256);
}

SDL_Surface* SdlRenderer::SoftwareTarget() {
    if (!software_) return nullptr;
    if (target_) return target_;
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

bool SdlRenderer::CopyTurned(SDL_Texture* texture, const SDL_FRect& dst, double degrees,
                             SDL_RendererFlip flip, const Color& color, const SDL_Rect& content) {
    SDL_Surface* target = SoftwareTarget();
    int w = 0, h = 0;
    void* pixels = nullptr;
    int pitch = 0;
    if (!CopiesInSoftware(texture, &w, &h) || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0)
        return false;
    SDL_RenderFlush(renderer_);  // what was queued before lies under this copy
    TurnedCopy copy;
    copy.pixels = pixels;
    copy.width = w;
    copy.height = h;
    copy.pitch = pitch;
    copy.dst = dst;
    // A content rectangle found on a raster of another size (a stand-in) does not apply.
    if (content.x + content.w <= w && content.y + content.h <= h) copy.content = content;
    copy.degrees = degrees;
    copy.flipX = (flip & SDL_FLIP_HORIZONTAL) != 0;
    copy.flipY = (flip & SDL_FLIP_VERTICAL) != 0;
    copy.r = Channel(color.r);
    copy.g = Channel(color.g);
    copy.b = Channel(color.b);
    copy.a = Channel(color.a);
    bool drawn = DrawTurned(target, drawingClip_, copy);
    SDL_UnlockTexture(texture);
    return drawn;
}

bool SdlRenderer::CopiesInSoftware(SDL_Texture* texture, int* width, int* height) {
    Uint32 format = 0;
    int access = 0;
    return SoftwareTarget() && SDL_QueryTexture(texture, &format, &access, width, height) == 0 &&
           format == SDL_PIXELFORMAT_ARGB8888 && access == SDL_TEXTUREACCESS_STREAMING;
}

bool SdlRenderer::CopyOpaqueInSoftware(SDL_Texture* texture, const SDL_FRect& dst) {
    return CopyInSoftware(texture, dst, 255, true);
}

bool SdlRenderer::CopyInSoftware(SDL_Texture* texture, const SDL_FRect& dst, Uint8 alpha, bool opaque) {
    SDL_Surface* target = SoftwareTarget();
    int w = 0, h = 0;
    if (!CopiesInSoftware(texture, &w, &h) || !OwnSize(texture, nullptr, dst)) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    SDL_RenderFlush(renderer_);
    // Placed as CopyWhole places a copy of the texture's own size.
    int x = static_cast<int>(std::lround(dst.x + (dst.w - static_cast<float>(w)) / 2));
    int y = static_cast<int>(std::lround(dst.y + (dst.h - static_cast<float>(h)) / 2));
    bool drawn = opaque ? CopyOpaque(target, drawingClip_, pixels, w, h, pitch, x, y)
                        : BlendCopy(target, drawingClip_, pixels, w, h, pitch, x, y, alpha);
    SDL_UnlockTexture(texture);
    return drawn;
}

bool SdlRenderer::ScaleOpaqueInSoftware(SDL_Texture* texture, const SDL_FRect& dst) {
    SDL_Surface* target = SoftwareTarget();
    int w = 0, h = 0;
    void* pixels = nullptr;
    int pitch = 0;
    if (!CopiesInSoftware(texture, &w, &h) || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0)
        return false;
    SDL_RenderFlush(renderer_);
    bool drawn = ScaleOpaque(target, drawingClip_, pixels, w, h, pitch, dst, scaleRows_);
    SDL_UnlockTexture(texture);
    return drawn;
}

bool SdlRenderer::OpaqueWhereSeen(const PictureCache::Picture& picture, const SDL_FRect& dst) const {
    if (picture.opaque) return true;
    if (!picture.opaqueInside || !picture.texture) return false;
    int w = 0, h = 0;
    SizeOf(picture.texture, PartOrWhole(picture.part), w, h);
    if (w <= 0 || h <= 0) return false;
    // The border in output pixels, and a pixel more for rounding.
    float bx = (PictureCache::kOpaqueBorder + 1) * dst.w / static_cast<float>(w);
    float by = (PictureCache::kOpaqueBorder + 1) * dst.h / static_cast<float>(h);
    float x0 = std::max(dst.x, 0.0f), y0 = std::max(dst.y, 0.0f);
    float x1 = std::min(dst.x + dst.w, static_cast<float>(outputWidth_));
    float y1 = std::min(dst.y + dst.h, static_cast<float>(outputHeight_));
    return x0 >= dst.x + bx && y0 >= dst.y + by && x1 <= dst.x + dst.w - bx && y1 <= dst.y + dst.h - by;
}

void SdlRenderer::BlendUnlessOpaque(SDL_Texture* texture, bool opaque, float alpha) {
    SDL_SetTextureBlendMode(texture,
                            opaque && Channel(alpha) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void SdlRenderer::ClearOnce(Camera* camera) {
    if (cleared_) return;
    cleared_ = true;
    Color clear = camera ? camera->backgroundColor : Color::Black();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Channel(clear.r), Channel(clear.g), Channel(clear.b), 255);
    if (Note(nullptr, nullptr, {0, 0, static_cast<float>(outputWidth_), static_cast<float>(outputHeight_)}, 0,
             -1, clear, 1, true)) {
        if (banded_) {
            SDL_RenderFillRect(renderer_, &band_);  // a clear ignores the clip
        } else {
            SDL_RenderClear(renderer_);
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    for (Fill& f : fills_) SDL_DestroyTexture(f.texture);
}

SDL_FRect SdlRenderer::ToOutput(const Rect& screen) const {
    float h = static_cast<float>(Screen::height());
    return {screen.x * scaleX_, (h - screen.YMax()) * scaleY_, screen.width * scaleX_,
            screen.height * scaleY_};
}

void SdlRenderer::Tint(SDL_Texture* texture, const Color& color, float alpha) {
    SDL_SetTextureColorMod(texture, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(texture, Channel(alpha));
}

bool SdlRenderer::Note(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dst, double degrees,
                       int flip, const Color& colour, float alpha, bool splitsByRows,
                       const SDL_FPoint* pivot) {
    if (!software_ || banded_) return true;
    FrameDamage::Record r;
    r.splitsByRows = splitsByRows;
    r.picture = FrameDamage::Serial(texture);
    if (source) r.sourceX = source->x, r.sourceY = source->y, r.sourceW = source->w, r.sourceH = source->h;
    r.x = dst.x, r.y = dst.y, r.w = dst.w, r.h = dst.h;
    r.degrees = degrees;
    r.flip = flip;
    r.colour = uint32_t{Channel(colour.r)} << 24 | uint32_t{Channel(colour.g)} << 16 |
               uint32_t{Channel(colour.b)} << 8 | Channel(alpha);
    r.reach = Reach(dst, degrees, pivot ? *pivot : SDL_FPoint{dst.x + dst.w / 2, dst.y + dst.h / 2});
    if (drawingClip_) {
        r.clipX = drawingClip_->x, r.clipY = drawingClip_->y, r.clipW = drawingClip_->w,
        r.clipH = drawingClip_->h;
        SDL_Rect inside{};
        if (!SDL_IntersectRect(&r.reach, drawingClip_, &inside)) inside = {0, 0, 0, 0};
        r.reach = inside;
    }
    damage_.Add(r);
    return !noting_;
}

const std::vector<SDL_Rect>* SdlRenderer::ChangedSinceShown() {
    if (!software_ || abandoned_) return nullptr;
    if (!changedKnown_) {
        damage_.Changed();
        changedKnown_ = true;
    }
    return &damage_.LastChanged();
}

void SdlRenderer::SetOvertaken(std::function<bool()> overtaken, double everySeconds) {
    overtaken_ = std::move(overtaken);
    checkTicks_ = static_cast<uint64_t>(everySeconds * static_cast<double>(SDL_GetPerformanceFrequency()));
}

bool SdlRenderer::Overtaken() {
    if (abandoned_ || !overtaken_ || findingCover_ || noting_) return abandoned_;
    uint64_t now = SDL_GetPerformanceCounter();
    if (now < nextCheck_) return false;
    nextCheck_ = now + checkTicks_;
    abandoned_ = overtaken_();
    return abandoned_;
}

bool SdlRenderer::Draw(World& world) {
    stats_ = {};
    abandoned_ = false;
    changedKnown_ = false;
    nextCheck_ = 0;  // the first check comes before anything is drawn
    pictures_.TakeFinished();
    SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
    damage_.BeginFrame(outputWidth_, outputHeight_);
    int screenW = Screen::width(), screenH = Screen::height();
    scaleX_ = screenW > 0 ? static_cast<float>(outputWidth_) / static_cast<float>(screenW) : 1.0f;
    scaleY_ = screenH > 0 ? static_cast<float>(outputHeight_) / static_cast<float>(screenH) : 1.0f;

    SDL_RenderSetClipRect(renderer_, nullptr);
    Canvas::RootCanvases(canvases_);
    // A first walk finds the last opaque picture over the whole output: nothing under it shows, so
    // neither the world nor the interface before it is drawn.
    coverIndex_ = -1;
    graphicIndex_ = 0;
    findingCover_ = true;
    for (Canvas* canvas : canvases_) DrawCanvasTree(canvas->gameObject(), {});
    findingCover_ = false;

    SDL_Surface* target = onlyChanged_ ? SoftwareTarget() : nullptr;
    if (!target || !target->pixels || SDL_MUSTLOCK(target) ||
        (target->format->format != SDL_PIXELFORMAT_ARGB8888 &&
         target->format->format != SDL_PIXELFORMAT_RGB888)) {
        DrawScene(world);
    } else {
        DrawChanged(world);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    EndFillFrame();

    pictures_.EndFrame();
    texts_.EndFrame();
    stats_.rasters = pictures_.rasterCount();
    stats_.texts = texts_.renderCount();
    return !abandoned_;
}

void SdlRenderer::DrawChanged(World& world) {
    noting_ = true;
    DrawScene(world);
    noting_ = false;
    const Stats noted = stats_;
    const std::vector<SDL_Rect>& rows = damage_.RowsToRedraw();
    changedKnown_ = true;
    // Until a frame is shown, what these rows hold is not what the display shows.
    damage_.Drawn(rows);
    cutBySdl_ = false;
    banded_ = true;
    for (const SDL_Rect& band : rows) {
        if (abandoned_) break;
        band_ = band;
        DrawScene(world);
    }
    if (cutBySdl_ && !abandoned_) {
        // A drawing took SDL's own scaling after all, which fits it to the clip: drawn whole.
        band_ = {0, 0, outputWidth_, outputHeight_};
        damage_.Drawn({band_});
        DrawScene(world);
    }
    banded_ = false;
    stats_ = noted;
}

void SdlRenderer::DrawScene(World& world) {
    graphicIndex_ = 0;
    SDL_RenderSetClipRect(renderer_, banded_ ? &band_ : nullptr);
    drawingClip_ = banded_ ? &band_ : nullptr;
    if (coverIndex_ < 0 && !Overtaken()) {
        Camera* camera = Camera::main();
        // Cleared before the first sprite, unless that one hides the whole output.
        cleared_ = false;
        DrawSprites(world, camera);
        if (!abandoned_) ClearOnce(camera);
    }
    drawingClip_ = nullptr;
    for (Canvas* canvas : canvases_) DrawCanvasTree(canvas->gameObject(), {});
}

void SdlRenderer::DrawSprites(World& world, Camera* camera) {
    if (!camera || camera->orthographicSize <= 0) return;
    spriteItems_.clear();
    size_t sequence = 0;
    // `above`: the order of the nearest sprite on or above the object; `inCanvas`: the object
    // is drawn by a canvas, so its texts belong to the interface pass.
    auto collect = [&](auto& self, const GameObject& object, int above, bool inCanvas) -> void {
        if (!object.activeInHierarchy()) return;
        const SpriteRenderer* own = object.GetComponent<SpriteRenderer>();
        if (own) above = own->sortingOrder;
        if (!inCanvas) inCanvas = object.GetComponent<Canvas>() != nullptr;
        for (const auto& component : object.components()) {
            if (!component->isActiveAndEnabled()) continue;
            if (auto* sprite = component->As<SpriteRenderer>()) {
                if (!sprite->sprite.IsNone())
                    spriteItems_.push_back({sprite->sortingOrder, sequence++, sprite});
            } else if (auto* burst = component->As<ParticleBurst>()) {
                // A burst draws at the order of the sprite on its object, if any.
                if (burst->isPlaying())
                    spriteItems_.push_back({own ? own->sortingOrder : 0, sequence++, burst});
            } else if (!inCanvas) {
                // Text in the world (a clock face on a prop) draws over the sprite it sits on.
                if (auto* text = component->As<Text>()) spriteItems_.push_back({above, sequence++, text});
            }
        }
        for (const GameObject* child : object.children()) self(self, *child, above, inCanvas);
    };
    world.ForEachRootObject([&](const GameObject& root) { collect(collect, root, 0, false); });
    std::sort(spriteItems_.begin(), spriteItems_.end(), [](const SpriteItem& a, const SpriteItem& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });

    float pixelsPerUnit = static_cast<float>(Screen::height()) / (2 * camera->orthographicSize);
    float cameraAngle = camera->gameObject().eulerAngles().z;
    float screenH = static_cast<float>(Screen::height());
    // Draws a picture (or a plain square without one) centred on `world`, `size` world units,
    // turned `degrees` anticlockwise.
    auto put = [&](const std::string& path, Vector3 world, float widthUnits, float heightUnits, float degrees,
                   SDL_RendererFlip flip, const Color& color) {
        Vector3 at = camera->WorldToScreenPoint(world);
        float w = widthUnits * pixelsPerUnit * scaleX_, h = heightUnits * pixelsPerUnit * scaleY_;
        SDL_FRect dst{at.x * scaleX_ - w / 2, (screenH - at.y) * scaleY_ - h / 2, w, h};
        float reach = std::max(w, h);  // a turned picture stays within its diagonal's square
        SDL_FRect bounds{dst.x - reach / 2, dst.y - reach / 2, w + reach, h + reach};
        if (!Overlaps(bounds, outputWidth_, outputHeight_)) return;
        ++stats_.sprites;
        if (path.empty()) {
            ClearOnce(camera);
            if (!Note(nullptr, nullptr, dst, 0, 0, color, color.a, true)) return;
            SDL_SetRenderDrawColor(renderer_, Channel(color.r), Channel(color.g), Channel(color.b),
                                   Channel(color.a));
            SDL_RenderFillRectF(renderer_, &dst);
            return;
        }
        PictureCache::Picture picture = pictures_.Get(path, Pixels(w), Pixels(h));
        SDL_Texture* texture = picture.texture;
        if (!texture) {
            ClearOnce(camera);
            return;
        }
        // SDL turns clockwise on a screen whose y points down; the world turns anticlockwise.
        double angle = std::remainder(-(degrees - cameraAngle), 360.0);
        bool plain = flip == SDL_FLIP_NONE && std::fabs(angle) < 0.01;
        bool opaque = Channel(color.a) == 255 && TintOf(color) == PictureCache::kNoTint &&
                      OpaqueWhereSeen(picture, dst);
        // The first picture drawn hides the clear colour when it is opaque and covers the output.
        if (!cleared_ && plain && opaque && dst.x <= 0 && dst.y <= 0 &&
            dst.x + dst.w >= static_cast<float>(outputWidth_) &&
            dst.y + dst.h >= static_cast<float>(outputHeight_)) {
            cleared_ = true;
        }
        ClearOnce(camera);
        // Copied, scaled or turned by the functions of software_blit.hpp, or copied by SDL at the
        // picture's own size, it splits by rows; scaled or turned by SDL, it does not.
        bool ownSize = OwnSize(texture, PartOrWhole(picture.part), dst);
        bool splits = plain ? ownSize || (opaque && picture.standIn && CopiesInSoftware(texture))
                            : CopiesInSoftware(texture);
        if (!Note(texture, nullptr, dst, angle, flip, color, color.a, splits)) return;
        Tint(texture, color, color.a);
        BlendUnlessOpaque(texture, opaque, color.a);
        // Neither turned nor flipped: a plain copy, which the software renderer does without the
        // scratch surface a turned copy takes; turned in software, straight onto the output.
        if (plain) {
            bool copied = opaque ? CopyOpaqueInSoftware(texture, dst)
                                 : TintOf(color) == PictureCache::kNoTint &&
                                       CopyInSoftware(texture, dst, Channel(color.a), false);
            // A raster of another size standing in while this size is made (a newly picked
            // backdrop's thumbnail, for some ten frames): scaled in one pass over what shows.
            if (!copied && opaque && picture.standIn) copied = ScaleOpaqueInSoftware(texture, dst);
            if (!copied) {
                cutBySdl_ = cutBySdl_ || (banded_ && splits && !ownSize);
                CopyWhole(renderer_, texture, PartOrWhole(picture.part), dst, !software_);
            }
        } else if (!CopyTurned(texture, dst, angle, flip, color, picture.content)) {
            cutBySdl_ = cutBySdl_ || (banded_ && splits);
            if (!software_) Filter(renderer_, texture, SDL_ScaleModeLinear);
            SDL_RenderCopyExF(renderer_, texture, PartOrWhole(picture.part), &dst, angle, nullptr, flip);
        }
    };

    for (const SpriteItem& item : spriteItems_) {
        if (Overtaken()) return;
        const GameObject& object = item.component->gameObject();
        if (auto* sprite = item.component->As<SpriteRenderer>()) {
            int pw = 0, ph = 0;
            if (!pictures_.NaturalSize(sprite->sprite.Path(), pw, ph) || sprite->pixelsPerUnit <= 0) continue;
            Vector3 scale = object.lossyScale();
            int flip = SDL_FLIP_NONE;
            if (sprite->flipX != (scale.x < 0)) flip |= SDL_FLIP_HORIZONTAL;
            if (sprite->flipY != (scale.y < 0)) flip |= SDL_FLIP_VERTICAL;
            put(sprite->sprite.Path(), object.position(), pw / sprite->pixelsPerUnit * std::fabs(scale.x),
                ph / sprite->pixelsPerUnit * std::fabs(scale.y), object.eulerAngles().z,
                static_cast<SDL_RendererFlip>(flip), sprite->color);
        } else if (auto* burst = item.component->As<ParticleBurst>()) {
            const std::string& path = burst->sprite.Path();
            float aspect = 1;
            int pw = 0, ph = 0;
            if (!path.empty()) {
                if (!pictures_.NaturalSize(path, pw, ph)) continue;
                aspect = static_cast<float>(ph) / static_cast<float>(pw);
            }
            for (const ParticleBurst::Particle& p : burst->particles()) {
                put(path, p.position, p.size, p.size * aspect, p.rotation, SDL_FLIP_NONE, burst->ColorOf(p));
            }
        } else if (auto* text = item.component->As<Text>()) {
            ClearOnce(camera);
            DrawWorldText(*text, *camera, pixelsPerUnit, cameraAngle);
        }
    }
}

void SdlRenderer::DrawWorldText(const Text& text, Camera& camera, float pixelsPerUnit, float cameraAngle) {
    const RectTransform* rt = text.rectTransform();
    if (!rt) return;
    float alpha = text.EffectiveAlpha();
    if (alpha <= 0) return;
    // The rectangle is laid out in the object's own units, its pivot at the object's position.
    const GameObject& object = text.gameObject();
    Vector3 scale = object.lossyScale();
    Vector2 size = rt->size();
    Vector3 centre = object.position() + Vector3{(0.5f - rt->pivot().x) * size.x * scale.x,
                                                 (0.5f - rt->pivot().y) * size.y * scale.y, 0};
    Vector3 at = camera.WorldToScreenPoint(centre);
    float w = size.x * std::fabs(scale.x) * pixelsPerUnit * scaleX_;
    float h = size.y * std::fabs(scale.y) * pixelsPerUnit * scaleY_;
    SDL_FRect rect{at.x * scaleX_ - w / 2, (static_cast<float>(Screen::height()) - at.y) * scaleY_ - h / 2, w,
                   h};
    // Text may spill out of its rectangle: cull only what lies a whole rectangle away.
    SDL_FRect reach{rect.x - w, rect.y - h, 3 * w, 3 * h};
    if (!Overlaps(reach, outputWidth_, outputHeight_)) return;
    ++stats_.graphics;
    int pixelSize = Pixels(static_cast<float>(text.fontSize) * std::fabs(scale.y) * pixelsPerUnit * scaleY_);
    DrawText(text, rect, alpha, pixelSize, -(object.eulerAngles().z - cameraAngle));
}

void SdlRenderer::DrawCanvasTree(const GameObject& object, Clip clip) {
    if (!object.activeInHierarchy() || abandoned_) return;
    for (const auto& component : object.components()) {
        auto* graphic = component->As<Graphic>();
        if (!graphic || !graphic->isActiveAndEnabled()) continue;
        int index = graphicIndex_++;
        if (findingCover_) {
            if (Covers(*graphic, clip)) coverIndex_ = index;
        } else if (Overtaken()) {
            return;
        } else if (index >= coverIndex_) {
            DrawGraphic(*graphic, clip);
        }
    }
    // A rectangle mask clips everything below its object to its rectangle.
    const RectMask* mask = object.GetComponent<RectMask>();
    const RectTransform* maskRect = object.GetComponent<RectTransform>();
    if (mask && mask->isActiveAndEnabled() && maskRect) {
        SDL_FRect r = ToOutput(maskRect->ScreenRect());
        SDL_Rect pixels{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)), 0, 0};
        pixels.w = std::max(0, static_cast<int>(std::ceil(r.x + r.w)) - pixels.x);
        pixels.h = std::max(0, static_cast<int>(std::ceil(r.y + r.h)) - pixels.y);
        if (clip.on) {
            SDL_Rect inside{};
            if (!SDL_IntersectRect(&clip.rect, &pixels, &inside)) inside = {0, 0, 0, 0};
            pixels = inside;
        }
        clip = {true, pixels};
        if (pixels.w <= 0 || pixels.h <= 0) return;  // nothing below can show
    }
    for (const GameObject* child : object.children()) DrawCanvasTree(*child, clip);
}

void SdlRenderer::DrawGraphic(const Graphic& graphic, const Clip& clip) {
    const RectTransform* rt = graphic.rectTransform();
    if (!rt) return;
    float alpha = graphic.EffectiveAlpha();
    if (alpha <= 0) return;
    SDL_FRect rect = ToOutput(rt->ScreenRect());
    auto* text = graphic.As<Text>();
    // Text may spill out of its rectangle, so only pictures are culled by theirs.
    if (!text && !Overlaps(rect, outputWidth_, outputHeight_)) return;
    if (!text && clip.on && !Overlaps(rect, clip.rect)) return;
    SDL_Rect inBand = band_;
    if (banded_ && clip.on && !SDL_IntersectRect(&clip.rect, &band_, &inBand)) return;  // outside the band
    drawingClip_ = banded_ ? &inBand : clip.on ? &clip.rect : nullptr;
    SDL_RenderSetClipRect(renderer_, drawingClip_);
    ++stats_.graphics;
    if (auto* image = graphic.As<Image>()) {
        DrawImage(*image, rect, alpha);
    } else if (auto* raw = graphic.As<RawImage>()) {
        DrawRawImage(*raw, rect, alpha);
    } else if (text) {
        DrawText(*text, rect, alpha,
                 Pixels(static_cast<float>(text->fontSize) * rt->ScreenScale().y * scaleY_), 0);
    } else {
        --stats_.graphics;
    }
    drawingClip_ = nullptr;
}

bool SdlRenderer::Covers(const Graphic& graphic, const Clip& clip) {
    auto* image = graphic.As<Image>();
    const RectTransform* rt = graphic.rectTransform();
    if (!image || !rt || Channel(graphic.EffectiveAlpha()) != 255) return false;
    if (clip.on && (clip.rect.x > 0 || clip.rect.y > 0 || clip.rect.x + clip.rect.w < outputWidth_ ||
                    clip.rect.y + clip.rect.h < outputHeight_)) {
        return false;
    }
    SDL_FRect r = ToOutput(rt->ScreenRect());
    if (r.x > 0 || r.y > 0 || r.x + r.w < static_cast<float>(outputWidth_) ||
        r.y + r.h < static_cast<float>(outputHeight_)) {
        return false;
    }
    if (image->sprite.empty()) return true;  // an opaque fill
    if (image->preserveAspect) return false;
    return pictures_.Get(image->sprite, Pixels(r.w), Pixels(r.h), TintOf(image->color)).opaque;
}

SDL_Texture* SdlRenderer::FillTexture(uint32_t rgb) {
    for (Fill& f : fills_) {
        if (f.rgb == rgb) {
            f.lastUsed = frame_;
            return f.texture;
        }
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, outputWidth_, outputHeight_, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGB(surface->format, rgb >> 16 & 0xff, rgb >> 8 & 0xff, rgb & 0xff));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    fills_.push_back({rgb, texture, frame_});
    return texture;
}

void SdlRenderer::EndFillFrame() {
    ++frame_;
    bool resized = outputWidth_ != fillWidth_ || outputHeight_ != fillHeight_;
    if (!resized && frame_ % 60 != 0) return;
    std::erase_if(fills_, [&](const Fill& f) {
        if (!resized && frame_ - f.lastUsed <= kFillIdleFrames) return false;
        SDL_DestroyTexture(f.texture);
        return true;
    });
    fillWidth_ = outputWidth_;
    fillHeight_ = outputHeight_;
}

void SdlRenderer::FillRect(const SDL_FRect& rect, const Color& color, float alpha) {
    Uint8 a = Channel(alpha);
    if (a == 0) return;
    if (!Note(nullptr, nullptr, rect, 0, 0, color, alpha, true)) return;
    // A large see-through fill (a flash, a dialog's backdrop) is a copy from a plain picture of its
    // colour: blending that is several times cheaper on the software renderer than a blended fill.
    // A GPU blends a fill at least as fast as a copy and need not read a screen-sized texture.
    if (software_ && a != 255 &&
        rect.w * rect.h * 4 >= static_cast<float>(outputWidth_) * static_cast<float>(outputHeight_) &&
        outputWidth_ == fillWidth_ && outputHeight_ == fillHeight_) {
        int x0 = std::max(0, Pixels(rect.x)), y0 = std::max(0, Pixels(rect.y));
        int x1 = std::min(outputWidth_, Pixels(rect.x + rect.w)),
            y1 = std::min(outputHeight_, Pixels(rect.y + rect.h));
        if (x1 <= x0 || y1 <= y0) return;
        if (SDL_Surface* target = SoftwareTarget()) {
            SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
            if (!drawingClip_ || SDL_IntersectRect(&area, drawingClip_, &area)) {
                SDL_RenderFlush(renderer_);
                if (BlendColour(target, area, TintOf(color), a)) return;
            } else {
                return;  // clipped away
            }
        }
        if (SDL_Texture* plain = FillTexture(TintOf(color))) {
            SDL_Rect src{0, 0, x1 - x0, y1 - y0}, dst{x0, y0, x1 - x0, y1 - y0};
            SDL_SetTextureAlphaMod(plain, a);
            SDL_RenderCopy(renderer_, plain, &src, &dst);
            return;
        }
    }
    // An opaque fill overwrites: much cheaper than blending on the software renderer.
    SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, Channel(color.r), Channel(color.g), Channel(color.b), a);
    SDL_RenderFillRectF(renderer_, &rect);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::DrawImage(const Image& image, const SDL_FRect& rect, float alpha) {
    const Color& c = image.color;
    if (image.sprite.empty()) {
        FillRect(rect, c, alpha);
        return;
    }
    SDL_FRect dst = rect;
    if (image.preserveAspect) {
        int pw = 0, ph = 0;
        if (!pictures_.NaturalSize(image.sprite, pw, ph)) return;
        float fit = std::min(rect.w / static_cast<float>(pw), rect.h / static_cast<float>(ph));
        dst.w = pw * fit;
        dst.h = ph * fit;
        dst.x = rect.x + (rect.w - dst.w) / 2;
        dst.y = rect.y + (rect.h - dst.h) / 2;
    }
    PictureCache::Picture picture = pictures_.Get(image.sprite, Pixels(dst.w), Pixels(dst.h), TintOf(c));
    if (!picture.texture) return;
    if (!Note(picture.texture, nullptr, dst, 0, 0, picture.tinted ? Color::White() : c, alpha,
              OwnSize(picture.texture, PartOrWhole(picture.part), dst)))
        return;
    Tint(picture.texture, picture.tinted ? Color::White() : c, alpha);
    bool opaque = (picture.tinted || TintOf(c) == PictureCache::kNoTint) && OpaqueWhereSeen(picture, dst) &&
                  Channel(alpha) == 255;
    BlendUnlessOpaque(picture.texture, opaque, alpha);
    bool untinted = picture.tinted || TintOf(c) == PictureCache::kNoTint;
    bool copied = opaque     ? CopyOpaqueInSoftware(picture.texture, dst)
                  : untinted ? CopyInSoftware(picture.texture, dst, Channel(alpha), false)
                             : false;
    if (!copied) CopyWhole(renderer_, picture.texture, PartOrWhole(picture.part), dst, !software_);
}

void SdlRenderer::DrawRawImage(const RawImage& image, const SDL_FRect& rect, float alpha) {
    const Color& c = image.color;
    if (image.texture.empty()) {
        FillRect(rect, c, alpha);
        return;
    }
    const Rect& uv = image.uvRect;
    if (uv.width <= 0 || uv.height <= 0) return;
    PictureCache::Picture picture =
        pictures_.Get(image.texture, Pixels(rect.w / uv.width), Pixels(rect.h / uv.height));
    SDL_Texture* texture = picture.texture;
    if (!texture) return;
    int tw = 0, th = 0;
    SizeOf(texture, PartOrWhole(picture.part), tw, th);
    // The part of the texture shown, in texture pixels (uv has its origin bottom left); a part
    // reaching past the texture shows what lies inside it.
    float x0 = std::clamp(uv.x, 0.0f, 1.0f), x1 = std::clamp(uv.XMax(), 0.0f, 1.0f);
    float y0 = std::clamp(uv.y, 0.0f, 1.0f), y1 = std::clamp(uv.YMax(), 0.0f, 1.0f);
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Rect src{picture.part.x + Pixels(x0 * tw), picture.part.y + Pixels((1 - y1) * th),
                 std::max(1, Pixels((x1 - x0) * tw)), std::max(1, Pixels((y1 - y0) * th))};
    SDL_FRect dst{rect.x + (x0 - uv.x) / uv.width * rect.w, rect.y + (uv.YMax() - y1) / uv.height * rect.h,
                  (x1 - x0) / uv.width * rect.w, (y1 - y0) / uv.height * rect.h};
    // SDL copies it, scaled unless the part's size is the rectangle's.
    if (!Note(texture, &src, dst, 0, 0, c, alpha, false)) return;
    Tint(texture, c, alpha);
    BlendUnlessOpaque(texture, picture.opaque && TintOf(c) == PictureCache::kNoTint, alpha);
    if (!software_) Filter(renderer_, texture, SDL_ScaleModeLinear);
    SDL_RenderCopyF(renderer_, texture, &src, &dst);
}

void SdlRenderer::DrawText(const Text& text, const SDL_FRect& rect, float alpha, int pixelSize,
                           float degrees) {
    if (text.resizeTextForBestFit && text.fontSize > 0) {
        // The smallest size in the same pixels per unit as the text's own.
        int minPixels = pixelSize * text.resizeTextMinSize / text.fontSize;
        pixelSize = texts_.FitOnOneLine(text.font, pixelSize, minPixels, text.text, Pixels(rect.w));
    }
    int column = 0, row = 0;  // 0 left/upper, 1 centre/middle, 2 right/lower
    switch (text.alignment) {
        case TextAnchor::UpperLeft:
            column = 0, row = 0;
            break;
        case TextAnchor::UpperCenter:
            column = 1, row = 0;
            break;
        case TextAnchor::UpperRight:
            column = 2, row = 0;
            break;
        case TextAnchor::MiddleLeft:
            column = 0, row = 1;
            break;
        case TextAnchor::MiddleCenter:
            column = 1, row = 1;
            break;
        case TextAnchor::MiddleRight:
            column = 2, row = 1;
            break;
        case TextAnchor::LowerLeft:
            column = 0, row = 2;
            break;
        case TextAnchor::LowerCenter:
            column = 1, row = 2;
            break;
        case TextAnchor::LowerRight:
            column = 2, row = 2;
            break;
    }
    auto align = column == 0   ? TextCache::Align::Left
                 : column == 1 ? TextCache::Align::Center
                               : TextCache::Align::Right;
    TextCache::Rendered r = texts_.Get(text.font, pixelSize, text.text, std::max(0, Pixels(rect.w)), align);
    if (!r.texture) return;
    float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
    SDL_FRect dst{rect.x + (rect.w - w) * static_cast<float>(column) / 2,
                  rect.y + (rect.h - h) * static_cast<float>(row) / 2, w, h};
    SDL_FPoint pivot{rect.x + rect.w / 2, rect.y + rect.h / 2};
    // At its own size it is a plain copy; SDL turns a turned one.
    if (!Note(r.texture, nullptr, dst, degrees, 0, text.color, alpha,
              degrees == 0 && OwnSize(r.texture, nullptr, dst), &pivot))
        return;
    Tint(r.texture, text.color, alpha);
    if (degrees == 0) {
        CopyWhole(renderer_, r.texture, nullptr, dst, !software_);
        return;
    }
    // Turned about the rectangle's centre, as the rectangle turns with its object.
    SDL_FPoint centre{pivot.x - dst.x, pivot.y - dst.y};
    if (!software_) Filter(renderer_, r.texture, SDL_ScaleModeLinear);
    SDL_RenderCopyExF(renderer_, r.texture, nullptr, &dst, degrees, &centre, SDL_FLIP_NONE);
}

}  // namespace engine
