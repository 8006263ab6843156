/*
 * Turns each logged event into one JSON text and appends it to the durable queue, from which the
 * uploader, when there is a collector address, sends it. The LogEvent overloads fill parameters_
 * with a finished JSON object, then Record wraps it with the local time and the name in fields_.
 * Both buffers are shared by all events, so logging must stay on one thread. The workers are made
 * first and destroyed last, because the queue and the uploader hold warning functions that refer
 * to them.
 */
#include "sdk/analytics/analytics_sdk.hpp"

#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/trace/trace.hpp"

namespace sdk {

// Appends to what `out` already holds. Zero padding keeps the width fixed: 5 March 2024, 7:08:09
// gives "2024-03-05T07:08:09", 19 characters.
void AppendLocalTime(std::string& out, const engine::LocalDateTime& t) {
    char text[32];
    int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                          t.minute, t.second);
    out.append(text, static_cast<size_t>(n));
}

// The returned function keeps a reference, so `workers` must outlive whoever holds it. The text is
// copied because the posted call runs later.
std::function<void(const std::string&)> WarnOnMainThread(Workers& workers) {
    return [&workers](const std::string& text) {
        workers.PostToMainThread([text] { engine::Log::Warning(text); });
    };
}

AnalyticsSdk::AnalyticsSdk(engine::World& world, AnalyticsSdkOptions options) : options_(std::move(options)) {
    workers_ = std::make_unique<Workers>(world, options_.completion, options_.fixedLatencySeconds);
    DurableQueueOptions queue = options_.queue;
    // Without this test an empty folder would give a relative path, and the queue would land in
    // the working directory.
    queue.file = options_.dataFolder.empty() ? std::filesystem::path() : options_.dataFolder / kQueueFileName;
    queue_ = std::make_unique<DurableQueue>(queue, WarnOnMainThread(*workers_));
    if (!options_.collectorUrl.empty()) {
        UploadOptions upload = options_.upload;
        upload.url = options_.collectorUrl;
        upload.source = "analytics";
        uploader_ = std::make_unique<BatchUploader>(*queue_, upload, WarnOnMainThread(*workers_));
    }
    remoteConfig_ = std::make_unique<RemoteConfig>(*workers_, options_.dataFolder, options_.remoteConfigUrl);
    fields_.reserve(512);
    parameters_.reserve(256);
}

AnalyticsSdk::~AnalyticsSdk() {
    if (current_ == this) current_ = nullptr;
    // The uploader first (it reads the queue), then the queue's last write, then the workers.
    Close();
    queue_.reset();
    remoteConfig_.reset();
    workers_.reset();
}

uint64_t AnalyticsSdk::Close() {
    uploader_.reset();
    return queue_->Close();
}

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    // Starts as unavailable, so a check that wrote nothing could not pass for a usable service.
    auto status = std::make_shared<DependencyStatus>(DependencyStatus::UnavailableMissing);
    DependencyStatus reported = options_.dependencies;
    workers_->RunThenOnWorker([status, reported] { *status = reported; },
                              [status, continuation = std::move(continuation)] {
                                  if (continuation) continuation(*status);
                              });
}

// A text "level" of "3" and a number "score" of 2.5 give {"level":"3","score":2.5}. An empty span
// gives {}, and a repeated name is written twice.
void AnalyticsSdk::LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) {
    parameters_.clear();
    parameters_ += '{';
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (i) parameters_ += ',';
        engine::AppendJsonString(parameters_, parameters[i].name);
        parameters_ += ':';
        if (const auto* text = std::get_if<std::string>(&parameters[i].value)) {
            engine::AppendJsonString(parameters_, *text);
        } else {
            engine::AppendJsonNumber(parameters_, std::get<double>(parameters[i].value));
        }
    }
    parameters_ += '}';
    Record(name);
}

void AnalyticsSdk::LogEvent(std::string_view name, std::string_view parameterName, std::string_view value) {
    parameters_.clear();
    parameters_ += '{';
    engine::AppendJsonString(parameters_, parameterName);
    parameters_ += ':';
    engine::AppendJsonString(parameters_, value);
    parameters_ += '}';
    Record(name);
}

void AnalyticsSdk::LogEvent(std::string_view name) {
    parameters_.assign("{}");
    Record(name);
}

void AnalyticsSdk::Record(std::string_view name) {
    if (engine::Trace::On()) {
        engine::Trace::Event("analytics")
            .Field("backend", "firebase")
            .Field("name", name)
            .RawField("parameters", parameters_);
    }
    // The time goes in unescaped, as it holds nothing JSON would escape; the name may, so it goes
    // through AppendJsonString. An event "start" without parameters ends as
    // {"local":"2024-03-05T07:08:09","name":"start","params":{}}.
    fields_.assign("{\"local\":\"");
    AppendLocalTime(fields_, engine::Time::LocalNow());
    fields_ += "\",\"name\":";
    engine::AppendJsonString(fields_, name);
    fields_ += ",\"params\":";
    fields_ += parameters_;
    fields_ += '}';
    queue_->Append(fields_);
}

}  // namespace sdk
