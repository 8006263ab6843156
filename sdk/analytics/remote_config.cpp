#include "sdk/analytics/remote_config.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/trace/trace.hpp"
#include "sdk/common/atomic_file.hpp"
#include "sdk/common/http_client.hpp"

namespace sdk {

namespace {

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

bool ReadFile(const std::filesystem::path& path, std::string& bytes, std::string& reason) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = Quoted("cannot read ", path.string(), "");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    bytes = text.str();
    if (bytes.size() > kMaxBodyBytes) {
        reason = Quoted("", path.string(), " is longer than " + std::to_string(kMaxBodyBytes) + " bytes");
        return false;
    }
    return true;
}

}  // namespace

RemoteConfig::RemoteConfig(Workers& workers, std::filesystem::path folder, std::string source)
    : workers_(workers), source_(std::move(source)) {
    if (folder.empty()) return;
    file_ = folder / kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::string bytes, reason;
    if (!ReadFile(file_, bytes, reason) || !ParseRemoteConfigBody(bytes, active_, reason)) {
        engine::Log::Warning("Remote config store '" + file_.string() + "' is unusable (" + reason +
                             "); starting without stored values");
    }
}

RemoteConfig::FetchResult RemoteConfig::ReadSource(const std::string& source,
                                                   const std::atomic<bool>& stopping) {
    FetchResult result;
    std::string body;
    if (source.empty()) {
        result.reason = "no remote config address is set";
        return result;
    }
    if (source.rfind("file://", 0) == 0) {
        if (!ReadFile(source.substr(7), body, result.reason)) return result;
    } else if (source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0) {
        HttpRequest request{source};
        request.maxBodyBytes = kMaxBodyBytes;
        request.abort = &stopping;
        HttpResult answer = HttpGet(request);
        if (!answer.error.empty()) {
            result.reason = answer.error;
            return result;
        }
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

AsyncTask RemoteConfig::FetchAsync(double cacheExpirySeconds) {
    AsyncTask task([this](std::function<void()> call) { workers_.PostToMainThread(std::move(call)); });
    workers_.RunOnMainThread([this, task, cacheExpirySeconds] {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            info_.lastFetchStatus = LastFetchStatus::Pending;
        }
        if (engine::Trace::On())
            engine::Trace::Event("remote_config").Field("phase", "fetch").Field("status", "pending");
        auto result = std::make_shared<FetchResult>();
        double now = engine::Time::realtimeSinceStartup();
        if (cacheExpirySeconds > 0 && lastSuccessRealtime_ &&
            now - *lastSuccessRealtime_ < cacheExpirySeconds) {
            result->ok = true;
            result->values = lastFetched_;
        }
        bool cached = result->ok;
        std::string source = source_;
        const std::atomic<bool>& stopping = workers_.stopping();
        workers_.Run(
            [result, cached, source, &stopping] {
                if (!cached) *result = ReadSource(source, stopping);
            },
            [this, task, result](const std::string& failure) {
                if (!failure.empty()) *result = FetchResult{false, {}, failure};
                OnFetched(task, *result);
            });
    });
    return task;
}

void RemoteConfig::OnFetched(const AsyncTask& task, const FetchResult& result) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        info_.lastFetchStatus = result.ok ? LastFetchStatus::Success : LastFetchStatus::Failure;
        info_.fetchTime = engine::Time::LocalNow();
        info_.failureReason = result.ok ? "" : result.reason;
    }
    if (result.ok) {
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
    fetched_.reset();
    std::filesystem::path file = file_;
    workers_.Run(
        [values, file] {
            if (!*values || file.empty()) return;
            std::string failure;
            if (!WriteFileAtomically(file, RemoteConfigBodyText(**values), failure))
                throw std::runtime_error("the values could not be stored in '" + file.string() +
                                         "': " + failure);
        },
        [this, task, values](const std::string& failure) {
            if (!failure.empty())
                engine::Log::Warning("Remote config: " + failure + "; they are active for this run");
            bool changed = values->has_value();
            if (changed) active_ = std::move(**values);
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

std::optional<std::string> RemoteConfig::GetValue(std::string_view key) const {
    auto it = active_.find(key);
    if (it == active_.end()) return std::nullopt;
    return it->second;
}

}  // namespace sdk
