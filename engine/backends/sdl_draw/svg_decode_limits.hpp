#pragma once
// What every picture decoder checks alike before it decodes: the raster it is asked for against
// the decoding limits (svg_decode.hpp), and a document's declared size.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/backends/sdl_draw/svg_decode.hpp"

namespace engine {

// Empty when a raster of `width` × `height` pixels is within kMaxDecodeSide and kMaxDecodePixels
// (and not empty); else the error, naming the raster as `what` ("a raster of 9000x2 pixels is
// outside the decoding limits").
std::string CheckDecodeLimits(int64_t width, int64_t height, std::string_view what = "a raster");

// A document's declared size in pixels as ReadSvgSize reports it: rounded up, or the error when it
// is not a number, not positive or above 1,000,000 a side (not a picture this game draws, and
// beyond int maths).
SvgSize DeclaredSvgSize(double width, double height);

}  // namespace engine
