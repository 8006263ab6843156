/*
 * Fills the table of SDL2_image functions, linked in the browser's build and looked up by name
 * elsewhere, and passes on why that failed.
 */
#include "engine/backends/sdl_draw/image_library.hpp"

#include "engine/core/shared_library.hpp"

namespace engine {

namespace {

void Open(OpenedLibrary<ImageLibrary>& opened) {
    ImageLibrary& f = opened.functions;
#ifdef __EMSCRIPTEN__
    // Filled by position, so the order must follow the fields of ImageLibrary.
    f = {&IMG_LoadPNG_RW, &IMG_SavePNG};
#else
    SharedLibrary library("libSDL2_image-2.0.so.0", "libsdl2-image-2.0-0");
    library.Resolve(f.LoadPNG_RW, "IMG_LoadPNG_RW");
    library.Resolve(f.SavePNG, "IMG_SavePNG");
    if (!library.ok()) opened.error = library.error();
    opened.again = "libSDL2_image-2.0.so.0 could not be opened";
#endif
}

}  // namespace

const ImageLibrary* ImageLibrary::Get(std::string& error) {
    return OpenOnce(Open).Get(error);
}

}  // namespace engine
