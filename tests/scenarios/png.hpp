#pragma once
// Screenshots read back as images for pixel checks: a PNG as RGB pixels with the origin at the top
// left, a count of pixels that differ from a colour, and a colour comparison with some slack.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace scenario {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A PNG as RGBA rows; empty when it cannot be read.
class Png {
public:
    explicit Png(const std::filesystem::path& file) {
        if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
            surface_.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
            SDL_FreeSurface(loaded);
        }
    }
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // Row y's pixels, origin top left: R, G, B, A bytes each.
    const uint8_t* Row(int y) const {
        return static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    }
    // Origin top left.
    Rgb At(int x, int y) const {
        const auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // Pixels in rows [y0, y1) and columns [x0, x1) farther than `by` from `from` on some channel.
    // Separate blobs of pixels for which `inside(colour)` holds, in rows [y0, y1) and columns
    // [x0, x1), counting only blobs of at least `least` pixels. Pixels join a blob across a gap of
    // up to `reach` rows above or below (a picture drawn in bands is one blob), but only beside.
    template <typename Pred>
    int CountBlobs(int x0, int y0, int x1, int y1, Pred inside, int least = 1, int reach = 1) const {
        int w = x1 - x0, h = y1 - y0, blobs = 0;
        std::vector<char> seen(static_cast<size_t>(w) * h, 0);
        std::vector<std::pair<int, int>> stack;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (seen[y * w + x] || !inside(At(x0 + x, y0 + y))) continue;
                int size = 0;
                stack.push_back({x, y});
                seen[y * w + x] = 1;
                while (!stack.empty()) {
                    auto [cx, cy] = stack.back();
                    stack.pop_back();
                    ++size;
                    for (int dy = -reach; dy <= reach; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            int nx = cx + dx, ny = cy + dy;
                            if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[ny * w + nx]) continue;
                            if (!inside(At(x0 + nx, y0 + ny))) continue;
                            seen[ny * w + nx] = 1;
                            stack.push_back({nx, ny});
                        }
                    }
                }
                blobs += size >= least ? 1 : 0;
            }
        }
        return blobs;
    }
    int CountDiffering(int x0, int y0, int x1, int y1, Rgb from, int by) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Rgb c = At(x, y);
                if (std::abs(c.r - from.r) > by || std::abs(c.g - from.g) > by || std::abs(c.b - from.b) > by)
                    ++count;
            }
        }
        return count;
    }

private:
    struct Free {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, Free> surface_;
};

inline ::testing::AssertionResult Near(Rgb actual, unsigned hex, int slack = 3) {
    Rgb expected{static_cast<int>(hex >> 16 & 0xff), static_cast<int>(hex >> 8 & 0xff),
                 static_cast<int>(hex & 0xff)};
    if (std::abs(actual.r - expected.r) > slack || std::abs(actual.g - expected.g) > slack ||
        std::abs(actual.b - expected.b) > slack) {
        return ::testing::AssertionFailure() << "pixel (" << actual.r << "," << actual.g << "," << actual.b
                                             << ") is not #" << std::hex << hex;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace scenario
