/*
 * Gatekeeping arithmetic shared by the decoders: one check bounds the raster asked for, the other
 * turns a document's fractional size into whole pixels or an error.
 */
#include "engine/backends/sdl_draw/svg_decode_limits.hpp"

#include <cmath>

namespace engine {

std::string CheckDecodeLimits(int64_t width, int64_t height, std::string_view what) {
    // The sides are tested first, which keeps the 64-bit product from overflowing. 8192x2048 just
    // passes.
    if (width > 0 && height > 0 && width <= kMaxDecodeSide && height <= kMaxDecodeSide &&
        width * height <= kMaxDecodePixels) {
        return {};
    }
    return std::string(what) + " of " + std::to_string(width) + "x" + std::to_string(height) +
           " pixels is outside the decoding limits";
}

SvgSize DeclaredSvgSize(double width, double height) {
    constexpr double kMaxDeclaredSide = 1e6;
    SvgSize size;
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(width > 0 && height > 0 && width <= kMaxDeclaredSide && height <= kMaxDeclaredSide)) {
        size.error = "the SVG declares no usable size";
        return size;
    }
    size.width = static_cast<int>(std::ceil(width));
    size.height = static_cast<int>(std::ceil(height));
    return size;
}

}  // namespace engine
