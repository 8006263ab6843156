#pragma once
// SVG pictures decoded by nanosvg, the browser build's decoder (librsvg does not build there; the
// browser build's ReadSvgSize and DecodeSvg are these). nanosvg would draw a file cut short as if
// it were whole, so only a document that passes the strict markup check (svg_markup_check.hpp)
// reaches it. The same contract as svg_decode.hpp's; built natively too, for its fuzz target and
// tests. Safe to call from any thread, each call on its own document.
#include <string_view>

#include "engine/backends/sdl_draw/svg_decode.hpp"

namespace engine {

SvgSize ReadSvgSizeNanosvg(std::string_view bytes);
DecodedPicture DecodeSvgNanosvg(std::string_view bytes, int width, int height, std::string_view layer = {});

}  // namespace engine
