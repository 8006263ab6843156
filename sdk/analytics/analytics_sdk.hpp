#pragma once
// Stand-in for the analytics service's SDK (with its remote config), as the app sees one:
// a dependency check-and-fix with a status, events logged by name with parameters, and the
// remote config (remote_config.hpp).
//
// Events are never lost to a crash or a full disk: each is appended to a durable queue in the
// data folder ("analytics_queue.jsonl", durable_queue.hpp). With a collector address
// (`--analytics-url`) a worker sends them in batches (batch_uploader.hpp); without one the queue
// keeps the newest. Logging costs the frame a copy into memory, never a wait.
//
// Every logged event emits an `analytics` trace event: `backend` "firebase", `name`,
// `parameters` (an object of the parameters in order, numbers as numbers).
//
// One SDK object serves the app (Use); it must be destroyed before the world it was made with.
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/use_scope.hpp"
#include "sdk/analytics/remote_config.hpp"
#include "sdk/common/batch_uploader.hpp"
#include "sdk/common/durable_queue.hpp"
#include "sdk/common/workers.hpp"

namespace sdk {

// One event parameter: a name and a text or floating-point value.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, double> value;
    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
};

// The dependency check's outcome; 0 means the service can be used.
enum class DependencyStatus { Available = 0, UnavailableDisabled = 1, UnavailableMissing = 2 };

struct AnalyticsSdkOptions {
    std::filesystem::path dataFolder;  // empty: memory only
    std::string collectorUrl;          // empty: events are only queued
    std::string remoteConfigUrl;       // empty: every fetch fails
    CompletionMode completion = CompletionMode::Live;
    double fixedLatencySeconds = 0.1;
    DependencyStatus dependencies = DependencyStatus::Available;  // what the check reports
    DurableQueueOptions queue;                                    // `file` is filled in from dataFolder
    UploadOptions upload;                                         // `url` and `source` are filled in
};

class AnalyticsSdk {
public:
    static constexpr const char* kQueueFileName = "analytics_queue.jsonl";

    // Opens the queue and the stored remote config. Main thread, with the world the results go to.
    AnalyticsSdk(engine::World& world, AnalyticsSdkOptions options);
    // Stops the workers; what was logged and not yet written gets one last try.
    ~AnalyticsSdk();
    // Stops sending, then gives what is held one last try to be stored. Returns how many events
    // are neither stored nor sent (lost with this run); later calls return the same. Main thread.
    uint64_t Close();
    AnalyticsSdk(const AnalyticsSdk&) = delete;
    AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

    // The SDK the app talks to (not owned; null: none, and the calls below are not reachable).
    // Makes `sdk` the one serving the app until the returned scope ends, then the one before.
    static engine::UseScope<AnalyticsSdk> Use(AnalyticsSdk* sdk) { return {current_, sdk}; }
    static AnalyticsSdk* Current() { return current_; }

    // Starts the dependency check-and-fix; `continuation` runs on a worker thread with the status.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
    // Logs an event with parameters, one text parameter, or none. Main thread.
    void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters);
    void LogEvent(std::string_view name, std::string_view parameterName, std::string_view value);
    void LogEvent(std::string_view name);

    RemoteConfig& remoteConfig() { return *remoteConfig_; }
    DurableQueue& queue() { return *queue_; }
    Workers& workers() { return *workers_; }
    // The uploader; null without a collector address.
    BatchUploader* uploader() { return uploader_.get(); }

private:
    void Record(std::string_view name);

    static inline AnalyticsSdk* current_ = nullptr;
    AnalyticsSdkOptions options_;
    std::unique_ptr<Workers> workers_;
    std::unique_ptr<DurableQueue> queue_;
    std::unique_ptr<BatchUploader> uploader_;
    std::unique_ptr<RemoteConfig> remoteConfig_;
    // Reused for every event: the queue line's fields and the trace's parameter object.
    std::string fields_;
    std::string parameters_;
};

// The local clock as "YYYY-MM-DDTHH:MM:SS", as the stand-ins stamp their records.
void AppendLocalTime(std::string& out, const engine::LocalDateTime& time);
// A function that hands a worker thread's warning to the engine's log on the main thread.
std::function<void(const std::string&)> WarnOnMainThread(Workers& workers);

}  // namespace sdk
