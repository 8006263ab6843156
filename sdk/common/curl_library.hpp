#pragma once
// libcurl, opened on the first transfer rather than at exec: the loader would otherwise map it and
// the TLS and name libraries it pulls in before main, for a game that may never send anything.
#ifndef __EMSCRIPTEN__
#include <curl/curl.h>

#include <string>

namespace sdk {

struct CurlLibrary {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_info_read) multi_info_read;

    // The library, opened and set up (curl_global_init) on the first call, from any thread (the
    // others wait for it); null when it cannot be, with `error` saying why: in full the first
    // time, shortly after.
    static const CurlLibrary* Get(std::string& error);
};

}  // namespace sdk
#endif
