/*
 * Decodes SVG bytes into straight-alpha pixels with nanosvg, compiled into this unit. Open runs
 * the strict markup check first, cutting the document down to one layer if asked, and only then
 * parses. DecodeSvgNanosvg stretches the parsed shapes to the raster's proportions, rasterises
 * them at scale 1 and reorders the bytes of each pixel. Each call has its own document and
 * rasteriser, freed by their owners on every return.
 */
#include "engine/backends/sdl_draw/svg_decode_nanosvg.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/backends/sdl_draw/svg_decode_limits.hpp"
#include "engine/backends/sdl_draw/svg_markup_check.hpp"

#include <SDL.h>  // SDL2_image's copy names SDLCALL

// Its own code, not ours: its warnings are not this build's (a system include keeps GCC quiet).
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#endif
#define NANOSVG_IMPLEMENTATION
#include <nanosvg.h>
#define NANOSVGRAST_IMPLEMENTATION
#include <nanosvgrast.h>
#ifdef __clang__
#pragma clang diagnostic pop
#endif

namespace engine {

namespace {

struct ImageFree {
    void operator()(NSVGimage* image) const { nsvgDelete(image); }
};
struct RasterizerFree {
    void operator()(NSVGrasterizer* r) const { nsvgDeleteRasterizer(r); }
};
using Image = std::unique_ptr<NSVGimage, ImageFree>;

struct Document {
    Image image;
    std::string error;
};

// Yields an image only when `error` is empty: markup, parsing and declared size must all pass.
// Without a layer the checked bytes are parsed whole; with one, SvgLayerDocument does the same
// check before cutting.
Document Open(std::string_view bytes, std::string_view layer = {}) {
    Document doc;
    std::string text;  // the parser writes into its input
    if (layer.empty()) {
        doc.error = SvgMarkupProblem(bytes);
        text = bytes;
    } else {
        text = SvgLayerDocument(bytes, layer, doc.error);
    }
    if (!doc.error.empty()) return doc;
    // nsvgParse needs a writable, zero-terminated buffer, which the std::string copy provides and
    // a string_view would not.
    doc.image.reset(nsvgParse(text.data(), "px", 96.0f));
    if (!doc.image) {
        doc.error = "not an SVG document";
        return doc;
    }
    doc.error = DeclaredSvgSize(doc.image->width, doc.image->height).error;
    if (!doc.error.empty()) doc.image.reset();
    return doc;
}

// The rasteriser scales both ways alike; a picture drawn stretched has its shapes stretched first.
void Stretch(NSVGimage* image, float sx, float sy) {
    // The transform runs from picture to gradient, so it takes the inverse of the stretch: with sx
    // = 2 a point at x = 10 moves to 20, and half of t[0] times 20 gives the old result. The
    // offsets t[4] and t[5] are already in gradient space and stay.
    auto gradient = [&](NSVGpaint& paint) {
        if (paint.type != NSVG_PAINT_LINEAR_GRADIENT && paint.type != NSVG_PAINT_RADIAL_GRADIENT) return;
        float* t = paint.gradient->xform;  // maps picture points to the gradient's own space
        t[0] /= sx;
        t[1] /= sx;
        t[2] /= sy;
        t[3] /= sy;
    };
    for (NSVGshape* shape = image->shapes; shape; shape = shape->next) {
        for (NSVGpath* path = shape->paths; path; path = path->next) {
            // `pts` holds x, y pairs, control points included, so scaling each pair scales the
            // curves exactly.
            for (int i = 0; i < path->npts; ++i) {
                path->pts[2 * i] *= sx;
                path->pts[2 * i + 1] *= sy;
            }
            path->bounds[0] *= sx;
            path->bounds[1] *= sy;
            path->bounds[2] *= sx;
            path->bounds[3] *= sy;
        }
        shape->bounds[0] *= sx;
        shape->bounds[1] *= sy;
        shape->bounds[2] *= sx;
        shape->bounds[3] *= sy;
        // A stroke has one width for all directions, so it takes the geometric mean of the two
        // scales: 4 across and 1 down doubles it.
        shape->strokeWidth *= std::sqrt(sx * sy);
        gradient(shape->fill);
        gradient(shape->stroke);
    }
}

}  // namespace

SvgSize ReadSvgSizeNanosvg(std::string_view bytes) {
    Document doc = Open(bytes);
    if (!doc.error.empty()) return {0, 0, doc.error};
    return DeclaredSvgSize(doc.image->width, doc.image->height);
}

DecodedPicture DecodeSvgNanosvg(std::string_view bytes, int width, int height, std::string_view layer) {
    DecodedPicture out;
    out.error = CheckDecodeLimits(width, height);
    if (!out.error.empty()) return out;
    Document doc = Open(bytes, layer);
    if (!doc.error.empty()) {
        out.error = doc.error;
        return out;
    }
    std::unique_ptr<NSVGrasterizer, RasterizerFree> rasterizer(nsvgCreateRasterizer());
    if (!rasterizer) {
        out.error = "the SVG rasteriser could not start";
        return out;
    }
    // Changes the image in place, so it must run once; afterwards the shapes are already in raster
    // pixels, hence offset 0 and scale 1 below.
    Stretch(doc.image.get(), static_cast<float>(width) / doc.image->width,
            static_cast<float>(height) / doc.image->height);
    out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    auto* bytesOut = reinterpret_cast<unsigned char*>(out.pixels.data());
    nsvgRasterize(rasterizer.get(), doc.image.get(), 0, 0, 1, bytesOut, width, height, width * 4);
    // Bytes R, G, B, A with straight alpha; the textures take 0xAARRGGBB words.
    for (uint32_t& p : out.pixels) {
        // `c` looks at the same four bytes as `p`; the whole word is computed before it is stored,
        // so no byte is overwritten before it is read.
        auto* c = reinterpret_cast<const unsigned char*>(&p);
        p = (uint32_t{c[3]} << 24) | (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
    }
    out.width = width;
    out.height = height;
    return out;
}

#ifdef __EMSCRIPTEN__
// The browser build gets the svg_decode.hpp functions from here; svg_decode.cpp is compiled out
// under the same macro, so each has one definition.
SvgSize ReadSvgSize(std::string_view bytes) {
    return ReadSvgSizeNanosvg(bytes);
}
DecodedPicture DecodeSvg(std::string_view bytes, int width, int height, std::string_view layer) {
    return DecodeSvgNanosvg(bytes, width, height, layer);
}
#endif

}  // namespace engine
