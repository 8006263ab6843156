#pragma once
// The analytics service's remote config: values fetched from a source, activated, read as text.
//
// Source (`--remote-config URL`): http:// or https:// (fetched with libcurl), or file:// followed
// by the path of a regular file. The body must be a JSON object of text values of at most 1 MiB
// (remote_config_body.hpp); a longer one is refused as it is read. Fetching runs on a worker
// thread; the task completes on the main thread (see Workers for when). While the device is
// offline (engine::Connectivity) a fetch stays pending and asks the source once it is back online.
// Activated values are kept in the data folder ("remote_config.json", written by DurableFile)
// and are the active values of the next run from its start, as a real service's are; a stored
// file that cannot be read is moved aside with a warning, as every store does.
//
// Every phase emits a `remote_config` trace event: `phase` "fetch" (status "pending", with
// `offline` true when it waits for the network), "fetched" (status "success" or "failure", with
// `reason` on failure), "activated" (with `values`).
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/prefs/durable_file.hpp"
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
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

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
    // Runs `start` on the main thread once the device is online (at once when it is).
    void WhenOnline(std::function<void()> start);

    Workers& workers_;
    engine::DurableFile store_;
    std::string source_;
    std::vector<std::function<void()>> waitingForNetwork_;
    int networkListener_ = 0;
    mutable std::mutex mutex_;  // Info and the fetched values may be read while a fetch starts
    ConfigInfo info_;
    std::optional<RemoteConfigValues> fetched_;
    RemoteConfigValues lastFetched_;
    std::optional<double> lastSuccessRealtime_;
    RemoteConfigValues active_;
};

}  // namespace sdk
