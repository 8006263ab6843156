#include "sdk/common/http_client.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace sdk {

namespace {

struct Transfer {
    const HttpRequest* request;
    HttpResult* result;
    bool tooLong = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (transfer->result->body.size() + bytes > transfer->request->maxBodyBytes) {
        transfer->tooLong = true;
        return 0;  // ends the transfer
    }
    transfer->result->body.append(data, bytes);
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    return transfer->request->abort && transfer->request->abort->load() ? 1 : 0;
}

HttpResult Perform(const HttpRequest& request, const std::string* contentType, std::string_view body) {
    HttpGlobalInit();
    HttpResult result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        result.error = "the HTTP client could not start";
        return result;
    }
    Transfer transfer{&request, &result};
    std::string url(request.url);
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Only the web: a configured address never reaches files, mail or other protocols.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, request.timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
    if (contentType) {
        headers.reset(curl_slist_append(nullptr, ("Content-Type: " + *contentType).c_str()));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        result.status = 0;
        if (transfer.tooLong) {
            result.error = "the answer is longer than " + std::to_string(request.maxBodyBytes) + " bytes";
        } else {
            result.error = errorText[0] ? errorText : curl_easy_strerror(code);
        }
        return result;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    return result;
}

}  // namespace

void HttpGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResult HttpGet(const HttpRequest& request) {
    return Perform(request, nullptr, {});
}

HttpResult HttpPost(const HttpRequest& request, std::string_view contentType, std::string_view body) {
    std::string type(contentType);
    return Perform(request, &type, body);
}

}  // namespace sdk
