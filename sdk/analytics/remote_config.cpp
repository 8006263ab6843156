/*
 * Fetches a JSON body of text values on a worker, holds the result on the main thread, and makes
 * it active and stored only when activation is asked for. FetchAsync hops to the main thread,
 * waits for the network if it must, has ReadSource run on a worker, and ends in OnFetched, which
 * completes the task. ActivateAsync then takes the held values, and GetValue reads nothing but the
 * active ones. The mutex covers info_ alone; the value maps are used without it, so calls that
 * touch them directly belong on the main thread.
 */
#include "sdk/analytics/remote_config.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/core/log.hpp"
#include "engine/device/connectivity.hpp"
#include "engine/trace/trace.hpp"
#include "sdk/common/http_client.hpp"

namespace sdk {

namespace {

// 1,048,576 bytes, the bound for served files, HTTP bodies and the stored file alike. The file
// checks test for more than this, so a file of exactly this size passes.
constexpr size_t kMaxBodyBytes = 1 << 20;

const char* StatusName(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success:
            return "success";
        case LastFetchStatus::Failure:
            return "failure";
        case LastFetchStatus::Pending:
            return "pending";
    }
    return "failure";
}

std::string ValuesJson(const RemoteConfigValues& values) {
    std::string json = RemoteConfigBodyText(values);
    json.pop_back();  // the line feed
    return json;
}

// before + 'name' + after, built by appending (GCC 12 misreads the operator+ chain as overlapping).
std::string Quoted(std::string_view before, std::string_view name, std::string_view after) {
    std::string text(before);
    text.append(1, '\'').append(name).append(1, '\'').append(after);
    return text;
}

// Reads a served file: a regular file only (a FIFO would wait for a writer, a device might never
// end), and no more than the bound, which is applied while reading.
bool ReadServedFile(const std::string& path, std::string& bytes, std::string& reason) {
    // O_NONBLOCK lets the open of a FIFO return at once, so that the check below can refuse it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = Quoted("cannot read ", path, "");
        return false;
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file checked is the file read even if
    // the path is replaced meanwhile. A failed fstat counts as not regular.
    bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::string tooLong = Quoted("", path, " is longer than " + std::to_string(kMaxBodyBytes) + " bytes");
    if (!regular || static_cast<uintmax_t>(info.st_size) > kMaxBodyBytes) {
        reason = regular ? tooLong : Quoted("", path, " is not a regular file");
        ::close(fd);
        return false;
    }
    bytes.clear();
    bytes.reserve(static_cast<size_t>(info.st_size));
    char chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // Zero is the end of the file and a success, even when nothing was read; an empty body is
        // left for the parser to judge. A negative count is an error.
        if (n <= 0) {
            ::close(fd);
            if (n < 0) reason = Quoted("cannot read ", path, "");
            return n == 0;
        }
        bytes.append(chunk, static_cast<size_t>(n));
        if (bytes.size() > kMaxBodyBytes) {  // grew while being read
            reason = tooLong;
            ::close(fd);
            return false;
        }
    }
}

}  // namespace

// Stored values go straight into active_, so they can be read before any fetch. The size is tested
// before parsing, and returning false with a reason tells the store that the file is unusable.
RemoteConfig::RemoteConfig(Workers& workers, std::filesystem::path folder, std::string source)
    : workers_(workers),
      store_(std::move(folder), kFileName, "remote config", "the values are active for this run only"),
      source_(std::move(source)) {
    store_.Load([this](const std::string& bytes, std::string& reason) {
        if (bytes.size() > kMaxBodyBytes) {
            reason = "the file is longer than " + std::to_string(kMaxBodyBytes) + " bytes";
            return false;
        }
        return ParseRemoteConfigBody(bytes, active_, reason);
    });
}

// The listener captures this object, so it must not stay registered after it.
RemoteConfig::~RemoteConfig() {
    if (networkListener_) engine::Connectivity::Unlisten(networkListener_);
}

// One listener serves all the waiting starts; an id of 0 means none is registered.
void RemoteConfig::WhenOnline(std::function<void()> start) {
    if (engine::Connectivity::IsOnline()) {
        start();
        return;
    }
    waitingForNetwork_.push_back(std::move(start));
    if (networkListener_) return;
    networkListener_ = engine::Connectivity::Listen([this](bool online) {
        if (!online) return;
        engine::Connectivity::Unlisten(networkListener_);
        networkListener_ = 0;
        // The list is moved out and the id cleared before anything runs, because a start may call
        // WhenOnline again. That call then adds to a fresh list and registers its own listener
        // instead of changing the list being walked.
        auto starts = std::move(waitingForNetwork_);
        waitingForNetwork_.clear();
        for (auto& waiting : starts) waiting();
    });
}

// Static and given all it needs, so the worker touches no member. Each early return leaves ok
// false with a reason set.
RemoteConfig::FetchResult RemoteConfig::ReadSource(const std::string& source,
                                                   const std::atomic<bool>& stopping) {
    FetchResult result;
    std::string body;
    if (source.empty()) {
        result.reason = "no remote config address is set";
        return result;
    }
    if (source.rfind("file://", 0) == 0) {
        if (!ReadServedFile(source.substr(7), body, result.reason)) return result;
    } else if (source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0) {
        HttpRequest request{source};
        request.maxBodyBytes = kMaxBodyBytes;
        request.abort = &stopping;
        HttpResult answer = HttpGet(request);
        if (!answer.error.empty()) {
            result.reason = answer.error;
            return result;
        }
        // An answer can arrive without a transport error and still be a refusal; its body must not
        // be parsed as values.
        if (!answer.Ok()) {
            result.reason = "the server answered " + std::to_string(answer.status);
            return result;
        }
        body = std::move(answer.body);
    } else {
        result.reason = Quoted("", source, " is not an http://, https:// or file:// address");
        return result;
    }
    result.ok = ParseRemoteConfigBody(body, result.values, result.reason);
    return result;
}

// Returns the task at once and does the rest on the main thread, which is what makes it callable
// from elsewhere.
AsyncTask RemoteConfig::FetchAsync(double cacheExpirySeconds) {
    AsyncTask task([this](std::function<void()> call) { workers_.PostToMainThread(std::move(call)); });
    workers_.RunOnMainThread([this, task, cacheExpirySeconds] {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            info_.lastFetchStatus = LastFetchStatus::Pending;
        }
        auto result = std::make_shared<FetchResult>();
        double now = engine::Time::realtimeSinceStartup();
        // With an expiry of 3600 and lastSuccessRealtime_ at 100, a call at 700 reuses the values
        // (600 < 3600), while one at 3700 asks the source. An expiry of 0 asks regardless of age,
        // as does the first fetch of a run.
        if (cacheExpirySeconds > 0 && lastSuccessRealtime_ &&
            now - *lastSuccessRealtime_ < cacheExpirySeconds) {
            result->ok = true;
            result->values = lastFetched_;
        }
        bool cached = result->ok;
        // Reused values need no network, so they are delivered even while offline.
        bool waits = !cached && !engine::Connectivity::IsOnline();
        if (engine::Trace::On()) {
            auto line = engine::Trace::Event("remote_config");
            line.Field("phase", "fetch").Field("status", "pending");
            if (waits) line.Field("offline", true);
        }
        auto start = [this, task, result, cached] {
            std::string source = source_;
            const std::atomic<bool>& stopping = workers_.stopping();
            workers_.Run(
                [result, cached, source, &stopping] {
                    // Reused values skip the read but still pass through the worker, so both cases
                    // finish in OnFetched.
                    if (!cached) *result = ReadSource(source, stopping);
                },
                [this, task, result](const std::string& failure) {
                    // Replaces the whole result, so nothing half-filled by a failed step is used.
                    if (!failure.empty()) *result = FetchResult{false, {}, failure};
                    OnFetched(task, *result);
                });
        };
        if (cached)
            start();
        else
            WhenOnline(std::move(start));
    });
    return task;
}

// Everything is recorded before the task completes, so code waiting on the task finds this fetch's
// outcome in Info and its values ready to activate.
void RemoteConfig::OnFetched(const AsyncTask& task, const FetchResult& result) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        info_.lastFetchStatus = result.ok ? LastFetchStatus::Success : LastFetchStatus::Failure;
        info_.fetchTime = engine::Time::LocalNow();
        info_.failureReason = result.ok ? "" : result.reason;
    }
    if (result.ok) {
        // Two copies, because activation gives fetched_ away while lastFetched_ stays for reuse. A
        // failed fetch changes neither, so values from an earlier success can still be activated.
        fetched_ = result.values;
        lastFetched_ = result.values;
        lastSuccessRealtime_ = engine::Time::realtimeSinceStartup();
    }
    if (engine::Trace::On()) {
        auto line = engine::Trace::Event("remote_config");
        line.Field("phase", "fetched")
            .Field("status", StatusName(result.ok ? LastFetchStatus::Success : LastFetchStatus::Failure));
        if (!result.ok) line.Field("reason", result.reason);
    }
    task.Complete();
}

ConfigInfo RemoteConfig::Info() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return info_;
}

AsyncTask RemoteConfig::ActivateAsync() {
    AsyncTask task([this](std::function<void()> call) { workers_.PostToMainThread(std::move(call)); });
    auto values = std::make_shared<std::optional<RemoteConfigValues>>(std::move(fetched_));
    // A moved-from optional still counts as holding a value. Without the reset, a second
    // activation would replace the active values with whatever the move left behind.
    fetched_.reset();
    // The store belongs to the main thread; the worker only sets the moment the activation ends.
    workers_.Run([] {},
                 [this, task, values](const std::string&) {
                     // True when a fetch had left values to activate, even if they equal the
                     // active ones. With none, the active values and the stored file stay as they
                     // are.
                     bool changed = values->has_value();
                     if (changed) {
                         // A failed save is logged by the store; the values are active for this run.
                         std::string bytes = RemoteConfigBodyText(**values);
                         store_.Save(bytes);
                         // Replaces the whole map: a key missing from the new values no longer has
                         // one.
                         active_ = std::move(**values);
                     }
                     if (engine::Trace::On()) {
                         engine::Trace::Event("remote_config")
                             .Field("phase", "activated")
                             .Field("status", changed ? "success" : "unchanged")
                             .RawField("values", ValuesJson(active_));
                     }
                     task.Complete();
                 });
    return task;
}

// Returns a copy, which a later activation cannot change. A key whose text is empty gives an empty
// string, not none.
std::optional<std::string> RemoteConfig::GetValue(std::string_view key) const {
    auto it = active_.find(key);
    if (it == active_.end()) return std::nullopt;
    return it->second;
}

}  // namespace sdk
