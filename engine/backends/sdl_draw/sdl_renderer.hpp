#pragma once
// Draws a world onto an SDL renderer (a window's, or a software one on an offscreen surface):
//   1. the main camera's clear colour (black without a camera);
//   2. sprite renderers, particle bursts and texts outside every canvas (in the world, laid out
//      in their object's units) through the orthographic main camera, by sorting order (a text
//      takes the order of the nearest sprite on or above its object), ties in hierarchy order
//      (roots in creation order, then sibling order);
//   3. the interface: root canvases back to front, each walked depth first in sibling order,
//      drawing images, raw images and text with their tint and group opacity, clipped by the
//      rectangle masks above them.
// Positions are the engine's screen pixels (origin bottom left), scaled to the renderer's output
// when that has another size.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/backends/sdl_draw/frame_damage.hpp"
#include "engine/backends/sdl_draw/picture_cache.hpp"
#include "engine/backends/sdl_draw/text_cache.hpp"
#include "engine/core/world.hpp"
#include "engine/math/color.hpp"
#include "engine/math/rect.hpp"

namespace engine {

class Camera;
class Canvas;
class Graphic;
class Image;
class RawImage;
class Text;

class SdlRenderer {
public:
    // `renderer` is not owned and must outlive this. `steady`: see PictureCache (true for a
    // window drawn every frame, false for one-off drawings). `target`: the surface a software
    // renderer made by SDL_CreateSoftwareRenderer draws on (a software renderer of a window finds
    // its window's), for what is drawn straight onto it.
    SdlRenderer(SDL_Renderer* renderer, bool steady, SDL_Surface* target = nullptr);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws one frame of `world` (which must be the current world) over the whole output. Does
    // not present it. False when the frame was overtaken (see SetOvertaken) and left unfinished:
    // it must not be shown.
    bool Draw(World& world);

    // On a software renderer, the output rectangles that changed since the frame last marked
    // shown (see FrameDamage): a window hands over only these. Null on other renderers and for a
    // frame left unfinished. Valid until the next Draw.
    const std::vector<SDL_Rect>* ChangedSinceShown();
    // The frame last drawn was shown; the next is compared with it.
    void MarkShown() { damage_.Shown(); }
    // On a software renderer whose surface keeps its pixels from frame to frame (a window's
    // framebuffer), each frame redraws only the rows that changed since the frame last marked
    // shown (see FrameDamage::RowsToRedraw): the rest still hold it. The pixels come out as a
    // whole drawing's would.
    void DrawOnlyWhatChanged(bool on) { onlyChanged_ = on; }
    // What was shown is lost (the window was exposed or resized): the next frame is shown whole.
    void ForgetShown() { damage_.Forget(); }

    // Asked between the parts of a frame's drawing, at most once every `everySeconds`: true
    // abandons the rest of the frame (a press waits that the next frame should answer at once).
    void SetOvertaken(std::function<bool()> overtaken, double everySeconds);

    // What the last Draw drew, for tests and benchmarks.
    struct Stats {
        int sprites = 0;      // sprite pictures and particles
        int graphics = 0;     // interface images, raw images and texts, and texts in the world
        int64_t rasters = 0;  // pictures rasterised since the renderer was made
        int64_t texts = 0;    // texts rendered since the renderer was made
    };
    const Stats& stats() const { return stats_; }
    // Waits until every picture asked for is rasterised (see PictureCache::WaitForWorker).
    void WaitForPictures() { pictures_.WaitForWorker(); }
    // Small pictures made from now on share one texture (see texture_atlas.hpp), so that runs of
    // them are one draw call: for GPU renderers where each call costs (a browser's WebGL).
    void GatherSmallPictures() { pictures_.UseAtlas(); }
    // The next Draw blends a large see-through fill as a renderer's first frame does (SDL's blended
    // fill; later frames blend it themselves, which can round one level apart), so a screenshot
    // drawn by a renderer kept for its pictures has the pixels of one made for it.
    void DrawFillsAsAFirstFrame() { fillWidth_ = fillHeight_ = 0; }

private:
    // The world and the interface, over the whole output or (when banded_) the rows of band_.
    void DrawScene(World& world);
    // Draws only the rows that changed since the frame last shown, which the output still holds
    // (see FrameDamage).
    void DrawChanged(World& world);
    // Whether the copies of software_blit.hpp can draw `texture` here (a software renderer's surface,
    // an ARGB8888 streaming texture, whose size it gives).
    bool CopiesInSoftware(SDL_Texture* texture, int* width = nullptr, int* height = nullptr);
    struct Clip {
        bool on = false;
        SDL_Rect rect{};
    };

    void DrawSprites(World& world, Camera* camera);
    void DrawCanvasTree(const GameObject& object, Clip clip);
    void DrawGraphic(const Graphic& graphic, const Clip& clip);
    // An opaque image over the whole output, unclipped: what lies under it never shows.
    bool Covers(const Graphic& graphic, const Clip& clip);
    void FillRect(const SDL_FRect& rect, const Color& color, float alpha);
    // A picture of the output's size in one colour (0xRRGGBB), for see-through fills.
    SDL_Texture* FillTexture(uint32_t rgb);
    // Frees fill pictures unused for a while, or of another output size.
    void EndFillFrame();
    void DrawImage(const Image& image, const SDL_FRect& rect, float alpha);
    void DrawRawImage(const RawImage& image, const SDL_FRect& rect, float alpha);
    // `pixelSize`: the font's size in output pixels; `degrees`: turned clockwise on the output.
    void DrawText(const Text& text, const SDL_FRect& rect, float alpha, int pixelSize, float degrees);
    void DrawWorldText(const Text& text, Camera& camera, float pixelsPerUnit, float cameraAngle);
    // An engine screen rectangle (origin bottom left) as output pixels (origin top left).
    SDL_FRect ToOutput(const Rect& screen) const;
    void Tint(SDL_Texture* texture, const Color& color, float alpha);
    // True when the part of `dst` that shows on the output lies in the picture's opaque part.
    bool OpaqueWhereSeen(const PictureCache::Picture& picture, const SDL_FRect& dst) const;
    // Blending only what can show through: an opaque picture drawn at full alpha overwrites.
    static void BlendUnlessOpaque(SDL_Texture* texture, bool opaque, float alpha);
    // A turned or flipped copy drawn straight onto the software renderer's surface (see
    // software_blit.hpp); false where that cannot be done, to be drawn by SDL instead.
    bool CopyTurned(SDL_Texture* texture, const SDL_FRect& dst, double degrees, SDL_RendererFlip flip,
                    const Color& color, const SDL_Rect& content);
    // An opaque copy of a texture's own size straight onto the software renderer's surface, within
    // the clip of the graphic being drawn; false where that cannot be done.
    bool CopyOpaqueInSoftware(SDL_Texture* texture, const SDL_FRect& dst);
    // The same for a see-through copy at `alpha` (blended), or an opaque one (overwriting).
    bool CopyInSoftware(SDL_Texture* texture, const SDL_FRect& dst, Uint8 alpha, bool opaque);
    // An opaque copy scaled to `dst` straight onto the software renderer's surface; false where
    // that cannot be done.
    bool ScaleOpaqueInSoftware(SDL_Texture* texture, const SDL_FRect& dst);
    // The surface a software renderer draws on, or null.
    SDL_Surface* SoftwareTarget();
    // Clears to the camera's colour unless done this frame.
    void ClearOnce(Camera* camera);
    // Whether this frame is abandoned: asks the overtaken check when it is due.
    bool Overtaken();
    // Notes a drawing for FrameDamage: `texture` (null: a plain colour) or its `source` part (null:
    // all) at `dst`, turned `degrees` clockwise about `pivot` (null: the centre of `dst`), tinted
    // `colour`; clipped by the interface graphic being drawn. `flip` -1 marks a clear.
    // `splitsByRows`: see FrameDamage::Record. Noted only in the pass that notes (the whole frame's,
    // or the first of a frame drawn in bands). True when the drawing is to be drawn in this pass.
    bool Note(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dst, double degrees, int flip,
              const Color& colour, float alpha, bool splitsByRows, const SDL_FPoint* pivot = nullptr);

    SDL_Renderer* renderer_;
    SDL_Surface* target_;
    bool software_ = false;
    bool cleared_ = false;
    const SDL_Rect* drawingClip_ = nullptr;  // the clip of the interface graphic being drawn
    PictureCache pictures_;
    TextCache texts_;
    FrameDamage damage_;
    float scaleX_ = 1, scaleY_ = 1;  // output pixels per screen pixel
    int outputWidth_ = 0, outputHeight_ = 0;
    Stats stats_;

    struct SpriteItem {
        int order;
        size_t sequence;
        const Component* component;
    };
    std::vector<SpriteItem> spriteItems_;
    std::vector<uint32_t> scaleRows_;  // ScaleOpaque's scratch rows
    std::vector<Canvas*> canvases_;
    // Interface graphics in drawing order this frame; those before coverIndex_ are hidden.
    int graphicIndex_ = 0, coverIndex_ = -1;
    bool findingCover_ = false;

    std::function<bool()> overtaken_;
    uint64_t checkTicks_ = 0, nextCheck_ = 0;  // performance counter ticks
    bool abandoned_ = false;                   // this frame was overtaken

    // Drawing only what changed: the first pass notes the frame's drawings and draws nothing; then
    // each band of rows to redraw is drawn by a pass of its own, clipped to it.
    bool onlyChanged_ = false, noting_ = false, banded_ = false;
    SDL_Rect band_{};
    // A drawing noted as splitting by rows was drawn by SDL's own scaling or turning after all.
    bool cutBySdl_ = false;
    bool changedKnown_ = false;  // ChangedSinceShown is worked out for this frame

    static constexpr int64_t kFillIdleFrames = 600;
    struct Fill {
        uint32_t rgb;
        SDL_Texture* texture;
        int64_t lastUsed;
    };
    std::vector<Fill> fills_;
    int fillWidth_ = 0, fillHeight_ = 0;  // the output size the fill pictures have
    int64_t frame_ = 0;
};

}  // namespace engine
