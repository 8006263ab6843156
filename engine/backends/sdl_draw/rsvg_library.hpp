#pragma once
// librsvg (with the cairo and GLib functions the decoder uses), opened on the first SVG decode
// rather than at exec: the loader would otherwise map it and its ~40 libraries before main.
#ifndef __EMSCRIPTEN__
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <string>

namespace engine {

struct RsvgLibrary {
    decltype(&::rsvg_handle_new_from_data) handle_new_from_data;
    decltype(&::rsvg_handle_set_dpi) handle_set_dpi;
    decltype(&::rsvg_handle_get_intrinsic_size_in_pixels) handle_get_intrinsic_size_in_pixels;
    decltype(&::rsvg_handle_get_intrinsic_dimensions) handle_get_intrinsic_dimensions;
    decltype(&::rsvg_handle_render_document) handle_render_document;
    decltype(&::rsvg_handle_render_layer) handle_render_layer;
    decltype(&::rsvg_handle_has_sub) handle_has_sub;
    decltype(&::g_object_unref) object_unref;
    decltype(&::g_error_free) error_free;
    decltype(&::cairo_image_surface_create_for_data) image_surface_create_for_data;
    decltype(&::cairo_create) create;
    decltype(&::cairo_scale) scale;
    decltype(&::cairo_destroy) destroy;
    decltype(&::cairo_surface_finish) surface_finish;
    decltype(&::cairo_surface_destroy) surface_destroy;

    // The library, opened on the first call (from any thread; the others wait for it); null when it
    // cannot be, with `error` saying why: in full the first time, shortly after. A window opens it
    // for its first picture, on the main thread: mapped ahead on a thread of its own, it held the
    // loader's locks that SDL's set-up and every new thread take, and the first frame waited longer
    // than the mapping lasts.
    static const RsvgLibrary* Get(std::string& error);
};

}  // namespace engine
#endif
