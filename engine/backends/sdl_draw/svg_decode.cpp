// The browser build decodes with svg_decode_nanosvg.cpp instead.
#ifndef __EMSCRIPTEN__
#include "engine/backends/sdl_draw/svg_decode.hpp"

#include <cmath>
#include <memory>

#include "engine/backends/sdl_draw/rsvg_library.hpp"
#include "engine/backends/sdl_draw/svg_decode_limits.hpp"

namespace engine {

namespace {

// Carries the library pointer because release goes through its object_unref. unique_ptr never
// calls the deleter on a null handle, so the null pointer Document starts with is not followed.
struct GObjectFree {
    const RsvgLibrary* rsvg;
    void operator()(void* object) const { rsvg->object_unref(object); }
};
using Handle = std::unique_ptr<RsvgHandle, GObjectFree>;

// What Open hands back: the handle is set only while `error` is empty, and width and height stay
// unrounded for DecodeSvg's scale.
struct Document {
    const RsvgLibrary* rsvg = nullptr;
    Handle handle{nullptr, {nullptr}};
    double width = 0, height = 0;
    std::string error;
};

Document Open(std::string_view bytes) {
    Document doc;
    doc.rsvg = RsvgLibrary::Get(doc.error);
    if (!doc.rsvg) return doc;
    const RsvgLibrary& rsvg = *doc.rsvg;
    // reset() swaps the object but keeps the deleter, so the deleter with the library must be in
    // place before the first real handle.
    doc.handle = Handle(nullptr, {doc.rsvg});
    GError* error = nullptr;
    // From memory with no base file: the document cannot pull in other files or URLs.
    doc.handle.reset(
        rsvg.handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(), &error));
    if (!doc.handle) {
        doc.error = std::string("not an SVG document: ") + (error ? error->message : "unknown error");
        if (error) rsvg.error_free(error);
        return doc;
    }
    // Set before the size is read, since physical units turn into pixels through it: at 96 a width
    // of 1in is 96 pixels.
    rsvg.handle_set_dpi(doc.handle.get(), 96);
    if (!rsvg.handle_get_intrinsic_size_in_pixels(doc.handle.get(), &doc.width, &doc.height)) {
        // No absolute width and height: the viewBox gives the size in user units.
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
        RsvgLength width, height;
        RsvgRectangle viewBox;
        rsvg.handle_get_intrinsic_dimensions(doc.handle.get(), &hasWidth, &width, &hasHeight, &height,
                                             &hasViewBox, &viewBox);
        if (hasViewBox) {
            doc.width = viewBox.width;
            doc.height = viewBox.height;
        }
    }
    // Only the error is taken here. The rounded size is dropped, as scaling from 11 instead of a
    // declared 10.5 would leave the picture short of the raster's edge.
    doc.error = DeclaredSvgSize(doc.width, doc.height).error;
    if (!doc.error.empty()) doc.handle.reset();
    return doc;
}

// Divides each colour channel by alpha, rounding to nearest: alpha 128 with channel 64 gives (64 *
// 255 + 64) / 128 = 128. A premultiplied channel is at most alpha, so the result stays within 255
// and does not spill into the next channel.
uint32_t Unpremultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (a == 255 || a == 0) return a == 0 ? 0 : argb;
    auto channel = [&](int shift) { return ((((argb >> shift) & 0xff) * 255 + a / 2) / a) << shift; };
    return (a << 24) | channel(16) | channel(8) | channel(0);
}

}  // namespace

SvgSize ReadSvgSize(std::string_view bytes) {
    Document doc = Open(bytes);
    if (!doc.error.empty()) return {0, 0, doc.error};
    return DeclaredSvgSize(doc.width, doc.height);
}

DecodedPicture DecodeSvg(std::string_view bytes, int width, int height, std::string_view layer) {
    DecodedPicture out;
    // Comes before parsing and allocating, so the buffer size and the `width * 4` stride below are
    // known to be in range.
    out.error = CheckDecodeLimits(width, height);
    if (!out.error.empty()) return out;
    Document doc = Open(bytes);
    if (!doc.error.empty()) {
        out.error = doc.error;
        return out;
    }
    const RsvgLibrary& rsvg = *doc.rsvg;
    // Zero is fully clear, so whatever the document leaves unpainted stays transparent. The
    // surface draws into this buffer without owning it, so the vector must not be resized until
    // the surface is finished.
    out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    cairo_surface_t* surface = rsvg.image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(out.pixels.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = rsvg.create(surface);
    // The document is drawn at its declared size into a viewport scaled to the raster, so a
    // picture drawn stretched is stretched here, once.
    rsvg.scale(cr, width / doc.width, height / doc.height);
    RsvgRectangle viewport{0, 0, doc.width, doc.height};
    GError* error = nullptr;
    bool drawn = false;
    std::string problem;
    if (layer.empty()) {
        drawn = rsvg.handle_render_document(doc.handle.get(), cr, &viewport, &error);
    } else {
        // librsvg looks elements up by "#id", while callers pass the bare id.
        std::string id(1, '#');
        id += layer;
        if (rsvg.handle_has_sub(doc.handle.get(), id.c_str())) {
            drawn = rsvg.handle_render_layer(doc.handle.get(), cr, id.c_str(), &viewport, &error);
        } else {
            problem = "no layer " + id;
        }
    }
    // Finishing the surface completes any pending drawing into out.pixels, so this must precede
    // both the conversion below and the release of the pixels on failure.
    rsvg.destroy(cr);
    rsvg.surface_finish(surface);
    rsvg.surface_destroy(surface);
    if (!drawn) {
        if (problem.empty()) problem = error ? error->message : "unknown error";
        out.error = "cannot draw the SVG: " + problem;
        if (error) rsvg.error_free(error);
        out.pixels = {};
        return out;
    }
    // Cairo's ARGB32 is premultiplied, native-endian 0xAARRGGBB; textures blend straight alpha.
    for (uint32_t& p : out.pixels) p = Unpremultiply(p);
    out.width = width;
    out.height = height;
    return out;
}

}  // namespace engine
#endif
