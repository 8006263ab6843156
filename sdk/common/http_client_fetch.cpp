// The browser build's HTTP client: the page's fetch() on the main thread, which owns the network
// in a browser, while the calling worker waits for the answer. The worker wakes every 50 ms to pass
// on an abort; the body bound is counted chunk by chunk as the answer streams in.
#ifdef __EMSCRIPTEN__
#include <emscripten/threading.h>

#include <atomic>
#include <cstdlib>

#include "sdk/common/http_client.hpp"

namespace sdk {

namespace {

// Shared with the page's script, which fills it in and then sets `done`; laid out as int32 words.
struct FetchState {
    int32_t done = 0;
    int32_t status = 0;
    int32_t tooLong = 0;
    int32_t reserved = 0;
    char* body = nullptr;
    int32_t bodyLength = 0;
    char* error = nullptr;
};
static_assert(sizeof(char*) == 4, "the script reads the state as 32-bit words");

// Raised for good by AbortAllTransfers.
std::atomic<bool> abortAll{false};

// From web/volleytone_lib.js; both run on the page's thread, whichever thread calls them.
extern "C" void vt_fetch_start(FetchState* state, const char* url, const char* contentType, const char* body,
                               int bodyLength, int maxBodyBytes, int keepBodyPrefix, int timeoutSeconds);
extern "C" void vt_fetch_abort(FetchState* state);

HttpResult Perform(const HttpRequest& request, const std::string* contentType, std::string_view body) {
    HttpResult result;
    if (abortAll.load()) {
        result.error = "the transfer was aborted";
        return result;
    }
    if (emscripten_is_main_browser_thread()) {
        result.error = "HTTP requests are made on workers; the page's own thread cannot wait for one";
        return result;
    }
    FetchState state;
    std::string url(request.url);
    std::string type = contentType ? *contentType : std::string();
    long timeout = request.connectTimeoutSeconds + request.timeoutSeconds;
    vt_fetch_start(&state, url.c_str(), contentType ? type.c_str() : nullptr, body.data(),
                   static_cast<int>(body.size()), static_cast<int>(request.maxBodyBytes),
                   request.keepBodyPrefix ? 1 : 0, static_cast<int>(timeout));

    bool abortSent = false;
    while (__atomic_load_n(&state.done, __ATOMIC_SEQ_CST) == 0) {
        if (!abortSent && (abortAll.load() || (request.abort && request.abort->load()))) {
            vt_fetch_abort(&state);
            abortSent = true;
        }
        emscripten_futex_wait(&state.done, 0, 50);
    }
    result.status = state.status;
    if (state.body) {
        result.body.assign(state.body, static_cast<size_t>(state.bodyLength));
        std::free(state.body);
    }
    if (state.error) {
        result.error = state.error;
        result.status = 0;
        result.body.clear();
        std::free(state.error);
    }
    return result;
}

}  // namespace

void HttpGlobalInit() {}

HttpResult HttpGet(const HttpRequest& request) {
    return Perform(request, nullptr, {});
}

HttpResult HttpPost(const HttpRequest& request, std::string_view contentType, std::string_view body) {
    std::string type(contentType);
    return Perform(request, &type, body);
}

void AbortAllTransfers() {
    abortAll.store(true);
}

}  // namespace sdk
#endif
