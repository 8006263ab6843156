#pragma once
// Drawing a world without a display: SDL's software renderer on a surface in memory. Screenshots,
// tests and benchmarks draw through here; it needs no video driver.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/status.hpp"
#include "engine/core/world.hpp"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class SdlRenderer;

// A colour as stored in a drawn frame, 0-255 per channel.
struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Pixel&) const = default;
};

class OffscreenFrame {
public:
    // How pictures are rasterised (see PictureCache): every size at once, as a one-off drawing
    // wants, or scheduled as in a window drawn every frame.
    enum class Pictures { Exact, AsInTheWindow };

    // A frame of `width` × `height` pixels; throws std::runtime_error naming what SDL refused.
    OffscreenFrame(int width, int height, Pictures pictures = Pictures::Exact);
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    // Draws `world` (the current world) over the whole frame, scaled from the engine's screen size
    // when the frame has another. Pictures and texts stay cached between calls. False when the
    // drawing was overtaken and left unfinished (see SdlRenderer::SetOvertaken).
    bool Draw(World& world);
    // From now on each drawing is drawn as the software window draws its framebuffer: only in the
    // rows that changed since the drawing before, which counts as shown once finished.
    void DrawOnlyWhatChanged();
    // The pixel at (x, y), origin top left as in image files; transparent black outside.
    Pixel At(int x, int y) const;
    // Writes the frame as a PNG; a failure's message names the file and why.
    Status SavePng(const std::filesystem::path& file) const;

    int width() const { return width_; }
    int height() const { return height_; }
    const SdlRenderer& renderer() const { return *drawer_; }
    SdlRenderer& renderer() { return *drawer_; }

private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
    bool onlyChanged_ = false;
};

// Draws `world` at the engine's screen size and writes it to `file` as a PNG (creating its
// folder). A failure's message names the file and the cause. The run keeps the frame, and with it
// the pictures and texts it made, for its next screenshot at that size.
Status WriteScreenshot(World& world, const std::filesystem::path& file);

}  // namespace engine
