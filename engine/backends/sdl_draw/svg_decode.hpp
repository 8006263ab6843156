#pragma once
// SVG pictures decoded by librsvg, which is built to withstand hostile files (a bad picture is an
// error, never a crash). Plain functions over bytes with no shared state: safe to call from any
// thread, each call on its own document.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The largest raster side and area decoded: a picture asked for larger is refused, so a file's
// declared size can never decide how much memory a decode takes (64 MiB at most).
constexpr int kMaxDecodeSide = 8192;
constexpr int64_t kMaxDecodePixels = int64_t{4096} * 4096;

struct SvgSize {
    int width = 0, height = 0;  // the declared size in pixels, rounded up (at most 1,000,000 a side)
    std::string error;          // empty when the size was read
};

struct DecodedPicture {
    int width = 0, height = 0;
    // width × height pixels, rows top down, each 0xAARRGGBB (SDL_PIXELFORMAT_ARGB8888), straight alpha.
    std::vector<uint32_t> pixels;
    std::string error;  // empty on success (then pixels holds the picture)
};

// Parses an SVG document and reads its declared size (width/height, else its viewBox).
SvgSize ReadSvgSize(std::string_view bytes);
// Parses and rasterises an SVG document to exactly `width` × `height` pixels, stretched to fill
// them; with a `layer` id only that element (and what it contains), where it sits in the whole
// picture. An error for bytes that are not a usable SVG, a size beyond the limits above, or a
// layer the document does not hold.
DecodedPicture DecodeSvg(std::string_view bytes, int width, int height, std::string_view layer = {});

}  // namespace engine
