// The browser build talks HTTP through http_client_fetch.cpp instead.
#ifndef __EMSCRIPTEN__
#include "sdk/common/http_client.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "sdk/common/curl_library.hpp"

namespace sdk {

namespace {

// Raised for good by AbortAllTransfers; the pipe's read end then stays readable, so every wait
// of every transfer wakes at once.
std::atomic<bool> abortAll{false};
// Both stay -1 until HttpGlobalInit has made the pipe; RunTransfer and AbortAllTransfers then skip
// it, and an abort is noticed by polling alone.
std::atomic<int> abortRead{-1}, abortWrite{-1};

// Between two looks at a request's own abort flag while nothing arrives.
constexpr int kPollMilliseconds = 50;

// What OnBody works on; it lives on Perform's stack for the length of the transfer. The two flags
// tell Perform why OnBody ended it, since libcurl reports the same CURLE_WRITE_ERROR for both.
struct Transfer {
    const HttpRequest* request;
    HttpResult* result;
    bool tooLong = false;
    bool cutShort = false;  // the body's prefix was kept and the rest not read
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    std::string& body = transfer->result->body;
    // The min keeps the unsigned subtraction from wrapping. With a bound of 10 and 8 bytes held,
    // room is 2: a chunk of 2 still fits, while one of 5 fails the transfer or, with
    // keepBodyPrefix, adds its first 2 bytes.
    size_t room = transfer->request->maxBodyBytes - std::min(body.size(), transfer->request->maxBodyBytes);
    if (bytes > room) {
        if (!transfer->request->keepBodyPrefix) {
            transfer->tooLong = true;
            return 0;  // ends the transfer
        }
        body.append(data, room);
        transfer->cutShort = true;
        // bytes is above room here, so it is not 0, and returning 0 makes libcurl stop with
        // CURLE_WRITE_ERROR.
        return 0;
    }
    body.append(data, bytes);
    return bytes;
}

bool Aborted(const HttpRequest& request) {
    return abortAll.load() || (request.abort && request.abort->load());
}

// Runs the transfer on a multi handle, so a wait for the network can be woken by the abort pipe.
CURLcode RunTransfer(const CurlLibrary& curl, CURL* c, const HttpRequest& request, bool& aborted) {
    std::unique_ptr<CURLM, decltype(curl.multi_cleanup)> multi(curl.multi_init(), curl.multi_cleanup);
    if (!multi || curl.multi_add_handle(multi.get(), c) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode code = CURLE_OK;
    for (int running = 1; running;) {
        // Looked at before the first multi_perform too, so a request made after AbortAllTransfers
        // ends without connecting.
        if (Aborted(request)) {
            aborted = true;
            break;
        }
        if (curl.multi_perform(multi.get(), &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (!running) break;
        curl_waitfd wake{abortRead.load(), CURL_WAIT_POLLIN, 0};
        // The pipe wakes this wait only for AbortAllTransfers; a request's own flag has no
        // descriptor, so it is seen when the timeout or network activity ends the wait.
        curl.multi_poll(multi.get(), &wake, wake.fd >= 0 ? 1 : 0, kPollMilliseconds, nullptr);
    }
    // multi_perform reports only the multi handle's state; how the transfer itself ended (a
    // timeout, a refused connection) comes in its DONE message.
    if (!aborted && code == CURLE_OK) {
        int left = 0;
        while (CURLMsg* message = curl.multi_info_read(multi.get(), &left)) {
            if (message->msg == CURLMSG_DONE) code = message->data.result;
        }
    }
    // Perform still owns the easy handle, so it is detached on every path before `multi` is
    // cleaned up.
    curl.multi_remove_handle(multi.get(), c);
    return code;
}

HttpResult Perform(const HttpRequest& request, const std::string* contentType, std::string_view body) {
    HttpGlobalInit();
    HttpResult result;
    const CurlLibrary* library = CurlLibrary::Get(result.error);
    if (!library) return result;
    const CurlLibrary& lib = *library;
    std::unique_ptr<CURL, decltype(lib.easy_cleanup)> curl(lib.easy_init(), lib.easy_cleanup);
    if (!curl) {
        result.error = "the HTTP client could not start";
        return result;
    }
    Transfer transfer{&request, &result};
    // A string_view need not end in a zero byte, which libcurl expects of a URL.
    std::string url(request.url);
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    lib.easy_setopt(c, CURLOPT_URL, url.c_str());
    // Only the web: a configured address never reaches files, mail or other protocols.
    lib.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for timeouts, which does not work with several threads.
    lib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    lib.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
    // Covers the whole transfer, connecting included: with the defaults 15 seconds in all, not 5 +
    // 15.
    lib.easy_setopt(c, CURLOPT_TIMEOUT, request.timeoutSeconds);
    lib.easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    lib.easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    lib.easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    std::unique_ptr<curl_slist, decltype(lib.slist_free_all)> headers(nullptr, lib.slist_free_all);
    if (contentType) {
        headers.reset(lib.slist_append(nullptr, ("Content-Type: " + *contentType).c_str()));
        lib.easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        // libcurl keeps this pointer without copying, so the caller's body must last until
        // RunTransfer returns; the explicit size lets it hold zero bytes.
        lib.easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
        lib.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    bool aborted = false;
    CURLcode code = RunTransfer(lib, c, request, aborted);
    if (aborted) {
        result.error = "the transfer was stopped";
        return result;
    }
    // A write error with cutShort set counts as success: the prefix is in the body and the status
    // is read below.
    if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && transfer.cutShort)) {
        result.status = 0;
        if (transfer.tooLong) {
            result.error = "the answer is longer than " + std::to_string(request.maxBodyBytes) + " bytes";
        } else {
            result.error = errorText[0] ? errorText : lib.easy_strerror(code);
        }
        return result;
    }
    // An HTTP error such as 404 gets here too: `error` stays empty and Ok() is false through the
    // status.
    lib.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    return result;
}

}  // namespace

void HttpGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        int ends[2];
        // Non-blocking, so the write in AbortAllTransfers cannot hang on a full pipe.
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            abortRead.store(ends[0]);
            abortWrite.store(ends[1]);
            // Raised before the pipe existed: make it readable now.
            if (abortAll.load()) AbortAllTransfers();
        }
    });
}

HttpResult HttpGet(const HttpRequest& request) {
    return Perform(request, nullptr, {});
}

HttpResult HttpPost(const HttpRequest& request, std::string_view contentType, std::string_view body) {
    std::string type(contentType);
    return Perform(request, &type, body);
}

void AbortAllTransfers() {
    // Set before the descriptor is read, while HttpGlobalInit stores the descriptor before reading
    // the flag: whichever runs first, one of them writes the byte.
    abortAll.store(true);
    int fd = abortWrite.load();
    if (fd >= 0) {
        char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
    }
}

}  // namespace sdk
#endif
