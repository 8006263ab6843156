/*
 * Builds a surface in memory, a software renderer on it and a drawer that paints through that
 * renderer, each resting on the one before. Draw leaves its result in the surface, and At and
 * SavePng read that surface directly, so they show what the last Draw left there. WriteScreenshot
 * joins these steps for one file, reusing the run's frame while the screen size stays the same.
 */
#include "engine/backends/sdl_draw/offscreen_frame.hpp"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/backends/sdl_draw/image_library.hpp"
#include "engine/backends/sdl_draw/sdl_renderer.hpp"
#include "engine/core/run_context.hpp"
#include "engine/core/screen.hpp"

namespace engine {

OffscreenFrame::OffscreenFrame(int width, int height, Pictures pictures) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) {
        throw std::runtime_error("an offscreen frame of " + std::to_string(width) + "x" +
                                 std::to_string(height) + " pixels has no area");
    }
    // ARGB8888, the layout the software renderer gives its textures: blending between like layouts
    // takes SDL's fast blitter, a mismatched target its generic one, several times slower.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_)
        throw std::runtime_error(std::string("cannot make an offscreen surface: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        std::string problem = SDL_GetError();
        // The destructor does not run when a constructor throws, so the surface is freed here,
        // after the error text is copied.
        SDL_FreeSurface(surface_);
        throw std::runtime_error("cannot make a software renderer: " + problem);
    }
    drawer_ = std::make_unique<SdlRenderer>(renderer_, pictures == Pictures::AsInTheWindow, surface_);
}

OffscreenFrame::~OffscreenFrame() {
    drawer_.reset();  // its textures belong to the renderer
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

bool OffscreenFrame::Draw(World& world) {
    bool drawn = drawer_->Draw(world);
    // SDL may hold drawing commands back in a batch; until they are flushed, the surface read by
    // At and SavePng lacks them.
    SDL_RenderFlush(renderer_);
    // An unfinished drawing must not become the one that the next is compared with, or rows it
    // never reached would be taken as up to date.
    if (onlyChanged_ && drawn) drawer_->MarkShown();
    return drawn;
}

void OffscreenFrame::DrawOnlyWhatChanged() {
    onlyChanged_ = true;
    drawer_->DrawOnlyWhatChanged(true);
}

Pixel OffscreenFrame::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // Rows are pitch bytes apart, which may be more than width times 4, so the row is found by
    // pitch and only the column by pixel size.
    const auto* row =
        static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
    Uint32 value;
    // Copied rather than read through a cast pointer, which keeps clear of alignment and aliasing
    // rules.
    std::memcpy(&value, row + static_cast<ptrdiff_t>(x) * 4, sizeof value);
    Pixel p{};
    SDL_GetRGBA(value, surface_->format, &p.r, &p.g, &p.b, &p.a);
    return p;
}

Status OffscreenFrame::SavePng(const std::filesystem::path& file) const {
    std::string problem;
    const ImageLibrary* image = ImageLibrary::Get(problem);
    if (!image) return Status::Failure("cannot write " + file.string() + ": " + problem);
    if (image->SavePNG(surface_, file.string().c_str()) != 0)
        return Status::Failure("cannot write " + file.string() + ": " + IMG_GetError());
    return Status::Ok();
}

namespace {

// The run's screenshot frame, kept between screenshots for the pictures and texts it has made
// (rasterising every picture again made most of a screenshot's cost); made again at a new size.
struct ScreenshotFrame {
    std::unique_ptr<OffscreenFrame> frame;
};

}  // namespace

Status WriteScreenshot(World& world, const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return Status::Failure("cannot make the folder of " + file.string() + ": " + ec.message());
    try {
        std::unique_ptr<OffscreenFrame>& frame = RunState<ScreenshotFrame>().frame;
        if (!frame || frame->width() != Screen::width() || frame->height() != Screen::height()) {
            // Frees the old frame before the new one is allocated, so two never exist at once; if
            // the constructor then throws, the next screenshot finds no frame and tries again.
            frame.reset();
            frame = std::make_unique<OffscreenFrame>(Screen::width(), Screen::height());
        }
        frame->renderer().DrawFillsAsAFirstFrame();
        frame->Draw(world);
        return frame->SavePng(file);
    } catch (const std::runtime_error& e) {
        return Status::Failure("cannot draw " + file.string() + ": " + e.what());
    }
}

}  // namespace engine
