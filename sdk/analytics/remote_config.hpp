#pragma once
// The analytics service's remote config: values fetched from a source, activated, read as text.
//
// Source (`--remote-config URL`): http:// or https:// (fetched with libcurl), or file:// followed
// by a path. The body must be a JSON object of text values (remote_config_body.hpp). Fetching
// runs on a worker thread; the task completes on the main thread (see Workers for when).
// Activated values are kept in the data folder ("remote_config.json", written crash-safe) and
// are the active values of the next run from its start, as a real service's are.
//
// Every phase emits a `remote_config` trace event: `phase` "fetch" (status "pending"), "fetched"
// (status "success" or "failure", with `reason` on failure), "activated" (with `values`).
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/time.hpp"
#include "sdk/analytics/remote_config_body.hpp"
#include "sdk/common/async_task.hpp"
#include "sdk/common/workers.hpp"

namespace sdk {

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
    engine::LocalDateTime fetchTime;  // local time when the last fetch ended
    std::string failureReason;        // why the last fetch failed; empty otherwise
};

class RemoteConfig {
public:
    // `folder` keeps the activated values (empty: memory only); `source` is the address, empty
    // for none. Reads the stored values (a warning names a bad file; the values then start empty).
    RemoteConfig(Workers& workers, std::filesystem::path folder, std::string source);

    // Asks the source for values; with `cacheExpirySeconds` > 0 a success younger than that is
    // reused without asking. The task always completes; Info() says how the fetch went.
    // Callable from any thread.
    AsyncTask FetchAsync(double cacheExpirySeconds);
    // The last fetch's outcome (main thread).
    ConfigInfo Info() const;
    // Makes the fetched values the active ones and stores them. Completes on the main thread.
    AsyncTask ActivateAsync();
    // The active value of `key` as text; none when the key has no value.
    std::optional<std::string> GetValue(std::string_view key) const;
    const RemoteConfigValues& ActiveValues() const { return active_; }

    // The file that keeps the activated values.
    static constexpr const char* kFileName = "remote_config.json";

private:
    struct FetchResult {
        bool ok = false;
        RemoteConfigValues values;
        std::string reason;
    };
    // Reads the source; runs on a worker thread.
    static FetchResult ReadSource(const std::string& source, const std::atomic<bool>& stopping);
    void OnFetched(const AsyncTask& task, const FetchResult& result);

    Workers& workers_;
    std::filesystem::path file_;
    std::string source_;
    mutable std::mutex mutex_;  // Info and the fetched values may be read while a fetch starts
    ConfigInfo info_;
    std::optional<RemoteConfigValues> fetched_;
    RemoteConfigValues lastFetched_;
    std::optional<double> lastSuccessRealtime_;
    RemoteConfigValues active_;
};

}  // namespace sdk
