#pragma once
// Blocking HTTP(S) requests over libcurl, opened by the first one (in the browser build, over the
// page's fetch(), see http_client_fetch.cpp), for worker threads only. The abort flag and the body bound hold
// while the answer is arriving, on both.
//
// Error style: every outcome is a returned HttpResult; nothing throws. A transfer that failed
// (no connection, a connection closed mid-answer, a timeout, an abort) has status 0 and its
// reason in `error`.
//
// Quitting: AbortAllTransfers ends every transfer in flight at once, whatever it is waiting for,
// and fails every later one, so no worker keeps the app from ending.
#include <atomic>
#include <string>
#include <string_view>

namespace sdk {

struct HttpResult {
    long status = 0;    // the HTTP status; 0 when no whole answer arrived
    std::string error;  // why the transfer failed; empty when an answer arrived
    std::string body;
    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

struct HttpRequest {
    std::string_view url;
    long connectTimeoutSeconds = 5;
    long timeoutSeconds = 15;
    size_t maxBodyBytes = 1 << 20;
    // A longer answer: false fails the transfer; true keeps its first maxBodyBytes and stops
    // reading there, the status standing (for answers whose body hardly matters).
    bool keepBodyPrefix = false;
    const std::atomic<bool>* abort = nullptr;  // turning true ends the transfer soon
};

// Once per process, on the main thread before any worker sends: makes the pipe AbortAllTransfers
// wakes transfers through. libcurl itself is opened by the first transfer (curl_library.hpp).
void HttpGlobalInit();
HttpResult HttpGet(const HttpRequest& request);
HttpResult HttpPost(const HttpRequest& request, std::string_view contentType, std::string_view body);

// Ends every transfer at once, for good: for quitting. Only sets a flag and writes to a pipe
// made by HttpGlobalInit, so a signal handler may call it.
void AbortAllTransfers();

}  // namespace sdk
