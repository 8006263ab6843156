#include "web/browser_storage.hpp"

#include <cstdlib>

// From web/volleytone_lib.js, on the page's thread.
extern "C" void vt_storage_mount(const char* folder);
extern "C" char* vt_storage_problem();  // null while reading in; "" when kept; malloc'd

namespace web {

BrowserStorage::BrowserStorage(const std::filesystem::path& folder) {
    vt_storage_mount(folder.c_str());
}

bool BrowserStorage::Ready() const {
    char* problem = vt_storage_problem();
    std::free(problem);
    return problem != nullptr;
}

std::string BrowserStorage::Problem() const {
    char* text = vt_storage_problem();
    std::string problem = text ? text : "";
    std::free(text);
    return problem;
}

}  // namespace web
