/*
 * Looks up the librsvg, cairo and GLib functions by name at run time and keeps their addresses in
 * one table, which callers reach through RsvgLibrary::Get. Get hands Open to OpenOnce, and Open
 * fills in both the table and the two error texts. Emscripten builds compile none of it.
 */
#ifndef __EMSCRIPTEN__
#include "engine/backends/sdl_draw/rsvg_library.hpp"

#include "engine/core/shared_library.hpp"

namespace engine {

namespace {

using Opened = OpenedLibrary<RsvgLibrary>;

void Open(Opened& opened) {
    SharedLibrary library("librsvg-2.so.2", "librsvg2-2");
    RsvgLibrary& f = opened.functions;
    // The compiler cannot check a name in quotes against its field, so the two must be matched by
    // hand; a new function needs a field in RsvgLibrary and a line here.
    library.Resolve(f.handle_new_from_data, "rsvg_handle_new_from_data");
    library.Resolve(f.handle_set_dpi, "rsvg_handle_set_dpi");
    library.Resolve(f.handle_get_intrinsic_size_in_pixels, "rsvg_handle_get_intrinsic_size_in_pixels");
    library.Resolve(f.handle_get_intrinsic_dimensions, "rsvg_handle_get_intrinsic_dimensions");
    library.Resolve(f.handle_render_document, "rsvg_handle_render_document");
    library.Resolve(f.handle_render_layer, "rsvg_handle_render_layer");
    library.Resolve(f.handle_has_sub, "rsvg_handle_has_sub");
    // librsvg pulls in GLib and cairo; the lookup goes through what it pulled in.
    library.Resolve(f.object_unref, "g_object_unref");
    library.Resolve(f.error_free, "g_error_free");
    library.Resolve(f.image_surface_create_for_data, "cairo_image_surface_create_for_data");
    library.Resolve(f.create, "cairo_create");
    library.Resolve(f.scale, "cairo_scale");
    library.Resolve(f.destroy, "cairo_destroy");
    library.Resolve(f.surface_finish, "cairo_surface_finish");
    library.Resolve(f.surface_destroy, "cairo_surface_destroy");
    // Asked once, after the last lookup, so one message covers the whole table.
    if (!library.ok()) opened.error = library.error() + ": SVG pictures cannot be drawn";
    // Set whether or not the opening worked.
    opened.again = "SVG pictures cannot be drawn: librsvg-2.so.2 could not be opened";
}

}  // namespace

const RsvgLibrary* RsvgLibrary::Get(std::string& error) {
    return OpenOnce(Open).Get(error);
}

}  // namespace engine
#endif
