/*
 * Turns tracked events and ad revenue into JSON lines in a durable queue, which a worker thread
 * uploads once there are both an app token and a collector address. The track calls only append,
 * so they work before Start, which creates the uploader that drains what has gathered. Both track
 * calls build their line in one shared buffer. Teardown goes uploader, queue, workers, since the
 * first uses the second and both warn through the third.
 */
#include "sdk/attribution/attribution_sdk.hpp"

#include "engine/core/time.hpp"
#include "engine/trace/trace.hpp"
#include "sdk/analytics/analytics_sdk.hpp"

namespace sdk {

AttributionSdk::AttributionSdk(engine::World& world, AttributionSdkOptions options)
    : options_(std::move(options)) {
    workers_ = std::make_unique<Workers>(world);
    DurableQueueOptions queue = options_.queue;
    // Replaces whatever file the caller put in the queue options; an empty path keeps the events
    // in memory.
    queue.file = options_.dataFolder.empty() ? std::filesystem::path() : options_.dataFolder / kQueueFileName;
    queue_ = std::make_unique<DurableQueue>(queue, WarnOnMainThread(*workers_));
    fields_.reserve(512);
}

AttributionSdk::~AttributionSdk() {
    // Another SDK object may be the current one by now, and it must stay so.
    if (current_ == this) current_ = nullptr;
    Close();
    queue_.reset();
    workers_.reset();
}

uint64_t AttributionSdk::Close() {
    // Destroying the uploader joins its thread, so nothing is still taking events when the queue
    // closes.
    uploader_.reset();
    return queue_->Close();
}

void AttributionSdk::Start(const std::string& appToken) {
    // The first token that is not empty stays; later calls change nothing.
    if (appToken.empty() || started()) return;
    appToken_ = appToken;
    if (options_.collectorUrl.empty()) return;
    UploadOptions upload = options_.upload;
    upload.url = options_.collectorUrl;
    upload.source = "attribution";
    uploader_ = std::make_unique<BatchUploader>(*queue_, upload, WarnOnMainThread(*workers_));
    // A bare member without braces, because the uploader splices it into each body after a comma.
    std::string fields = "\"app_token\":";
    engine::AppendJsonString(fields, appToken_);
    uploader_->SetBatchFields(std::move(fields));
}

void AttributionSdk::TrackEvent(const AttributionEvent& event) {
    if (engine::Trace::On()) engine::Trace::Event("attribution").Field("token", event.eventToken);
    // Must be a whole object: the queue swaps the opening brace for its own start, so {"local":...
    // is stored as {"seq":7,"local":...
    fields_.assign("{\"local\":\"");
    AppendLocalTime(fields_, engine::Time::LocalNow());
    fields_ += "\",\"kind\":\"event\",\"token\":";
    engine::AppendJsonString(fields_, event.eventToken);
    fields_ += '}';
    queue_->Append(fields_);
}

void AttributionSdk::TrackAdRevenue(const AttributionAdRevenue& r) {
    if (engine::Trace::On()) {
        engine::Trace::Event("attribution")
            .Field("source", r.source)
            .Field("revenue", r.revenue)
            .Field("currency", r.currency)
            .Field("network", r.adRevenueNetwork)
            .Field("unit", r.adRevenueUnit)
            .Field("placement", r.adRevenuePlacement);
    }
    fields_.assign("{\"local\":\"");
    AppendLocalTime(fields_, engine::Time::LocalNow());
    fields_ += "\",\"kind\":\"ad_revenue\",\"source\":";
    engine::AppendJsonString(fields_, r.source);
    fields_ += ",\"revenue\":";
    engine::AppendJsonNumber(fields_, r.revenue);
    fields_ += ",\"currency\":";
    engine::AppendJsonString(fields_, r.currency);
    fields_ += ",\"network\":";
    engine::AppendJsonString(fields_, r.adRevenueNetwork);
    fields_ += ",\"unit\":";
    engine::AppendJsonString(fields_, r.adRevenueUnit);
    fields_ += ",\"placement\":";
    engine::AppendJsonString(fields_, r.adRevenuePlacement);
    fields_ += '}';
    queue_->Append(fields_);
}

}  // namespace sdk
