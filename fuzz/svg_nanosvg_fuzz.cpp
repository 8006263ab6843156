// The browser build's SVG path, built natively: the strict markup check and nanosvg behind it. Any
// bytes give a declared size within bounds or an error, and a decode at any size within the
// limits gives exactly that many pixels or an error with none; a document whose size cannot be
// read never decodes. Never a crash, a leak or undefined behaviour.
#include <string_view>

#include "engine/backends/sdl_draw/svg_decode_nanosvg.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // Two bytes pick the raster's size; then the document, and after a NUL (which no document
    // holds) the id of a layer to draw alone.
    int width = 1 + data[0], height = 1 + data[1];
    auto [document, layer] = fuzz::SplitAt(
        std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), std::string_view("\0", 1));

    engine::SvgSize declared = engine::ReadSvgSizeNanosvg(document);
    if (declared.error.empty()) {
        FUZZ_CHECK(declared.width > 0 && declared.height > 0);
        FUZZ_CHECK(declared.width <= 1000000 && declared.height <= 1000000);
    } else {
        FUZZ_CHECK(declared.width == 0 && declared.height == 0);
    }

    engine::DecodedPicture picture = engine::DecodeSvgNanosvg(document, width, height, layer);
    if (picture.error.empty()) {
        FUZZ_CHECK(declared.error.empty());
        FUZZ_CHECK(picture.width == width && picture.height == height);
        FUZZ_CHECK(picture.pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height));
    } else {
        FUZZ_CHECK(picture.pixels.empty());
    }
    return 0;
}
