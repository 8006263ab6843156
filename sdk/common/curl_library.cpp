/*
 * Loads libcurl at run time and hands out one table of its functions, or the reason there is none.
 * Get runs Open through a once-only helper, and Open fills the table and then sets the library up.
 * Emscripten builds leave all of it out.
 */
#ifndef __EMSCRIPTEN__
#include "sdk/common/curl_library.hpp"

#include "engine/core/shared_library.hpp"

namespace sdk {

namespace {

using Opened = engine::OpenedLibrary<CurlLibrary>;

// Leaves `error` as it was on success; `again` is filled in either way.
void Open(Opened& opened) {
    engine::SharedLibrary library("libcurl.so.4", "libcurl4");
    CurlLibrary& f = opened.functions;
    // The name is plain text, so the compiler cannot catch one paired with the wrong field.
    library.Resolve(f.global_init, "curl_global_init");
    library.Resolve(f.easy_init, "curl_easy_init");
    library.Resolve(f.easy_cleanup, "curl_easy_cleanup");
    library.Resolve(f.easy_setopt, "curl_easy_setopt");
    library.Resolve(f.easy_getinfo, "curl_easy_getinfo");
    library.Resolve(f.easy_strerror, "curl_easy_strerror");
    library.Resolve(f.slist_append, "curl_slist_append");
    library.Resolve(f.slist_free_all, "curl_slist_free_all");
    library.Resolve(f.multi_init, "curl_multi_init");
    library.Resolve(f.multi_cleanup, "curl_multi_cleanup");
    library.Resolve(f.multi_add_handle, "curl_multi_add_handle");
    library.Resolve(f.multi_remove_handle, "curl_multi_remove_handle");
    library.Resolve(f.multi_perform, "curl_multi_perform");
    library.Resolve(f.multi_poll, "curl_multi_poll");
    library.Resolve(f.multi_info_read, "curl_multi_info_read");
    // Checked once for all the lookups, and before global_init is called through its pointer,
    // which a failed lookup would not have provided.
    if (!library.ok()) {
        opened.error = library.error() + ": nothing can be sent or fetched";
    } else if (f.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        opened.error =
            "libcurl.so.4 could not set itself up (curl_global_init): nothing can be sent or fetched";
    }
    opened.again = "nothing can be sent or fetched: libcurl.so.4 could not be opened";
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& error) {
    return engine::OpenOnce(Open).Get(error);
}

}  // namespace sdk
#endif
