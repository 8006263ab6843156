/*
 * Opens a shared library with dlopen and looks its functions up with dlsym, keeping the first
 * problem as text instead of throwing.
 */
#include "engine/core/shared_library.hpp"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(const char* soname, const char* package) : soname_(soname) {
    handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        error_ = std::string(soname) + " cannot be opened (" + (why ? why : "unknown error") + "; Debian's " +
                 package + " provides it)";
    }
}

void* SharedLibrary::Symbol(const char* name) {
    // The constructor has already written the error, so a lookup after a failed open just yields
    // null.
    if (!handle_) return nullptr;
    ::dlerror();
    void* symbol = ::dlsym(handle_, name);
    if (!symbol && error_.empty()) error_ = soname_ + " has no function " + name + " (too old a version?)";
    return symbol;
}

}  // namespace engine
