#include "web/browser_storage.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/wasmfs.h>

#include <cstring>
#include <thread>

namespace web {

BrowserStorage::BrowserStorage(std::filesystem::path folder) : folder_(std::move(folder)) {
    bool offered = EM_ASM_INT({
        return typeof navigator != 'undefined' && !!navigator.storage && !!navigator.storage.getDirectory;
    });
    if (!offered) {
        problem_ = "this page has no private file system (it is served from neither localhost nor HTTPS)";
        ready_.store(true);
        return;
    }
    std::thread([this] {
        backend_t opfs = wasmfs_create_opfs_backend();
        int result = opfs ? wasmfs_create_directory(folder_.c_str(), 0777, opfs) : -1;
        if (!opfs) {
            problem_ = "the browser's private file system could not be opened";
        } else if (result != 0) {
            problem_ = "cannot mount '" + folder_.string() +
                       "' on the browser's private file system: " + std::strerror(-result);
        }
        ready_.store(true);
    }).detach();
}

}  // namespace web
