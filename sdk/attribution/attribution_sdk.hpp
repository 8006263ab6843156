#pragma once
// Stand-in for the attribution service's SDK: events made from an event token, ad-revenue records,
// and the two track calls. Records are never lost to a crash or a full disk: each goes to a
// durable queue in the data folder ("attribution_queue.jsonl", durable_queue.hpp), sent in
// batches to `--attribution-url` when one is set, with the app token in every batch.
//
// Every tracked record emits an `attribution` trace event: `token` for an event; `source`,
// `revenue`, `currency`, `network`, `unit`, `placement` for an ad-revenue record.
//
// One SDK object serves the app (Use). Main thread only.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/use_scope.hpp"
#include "sdk/common/batch_uploader.hpp"
#include "sdk/common/durable_queue.hpp"
#include "sdk/common/workers.hpp"

namespace sdk {

struct AttributionEvent {
    explicit AttributionEvent(std::string token) : eventToken(std::move(token)) {}
    std::string eventToken;
};

struct AttributionAdRevenue {
    explicit AttributionAdRevenue(std::string sourceName) : source(std::move(sourceName)) {}
    void setRevenue(double amount, std::string currencyCode) {
        revenue = amount;
        currency = std::move(currencyCode);
    }
    std::string source;
    double revenue = 0;
    std::string currency;
    std::string adRevenueNetwork;
    std::string adRevenueUnit;
    std::string adRevenuePlacement;
};

struct AttributionSdkOptions {
    std::filesystem::path dataFolder;  // empty: memory only
    std::string collectorUrl;          // empty: records are only queued
    DurableQueueOptions queue;         // `file` is filled in from dataFolder
    UploadOptions upload;              // `url` and `source` are filled in
};

class AttributionSdk {
public:
    static constexpr const char* kQueueFileName = "attribution_queue.jsonl";

    AttributionSdk(engine::World& world, AttributionSdkOptions options);
    ~AttributionSdk();
    // Stops sending, then gives what is held one last try to be stored. Returns how many records
    // are neither stored nor sent (lost with this run); later calls return the same.
    uint64_t Close();
    AttributionSdk(const AttributionSdk&) = delete;
    AttributionSdk& operator=(const AttributionSdk&) = delete;

    // Makes `sdk` the one serving the app until the returned scope ends, then the one before.
    static engine::UseScope<AttributionSdk> Use(AttributionSdk* sdk) { return {current_, sdk}; }
    static AttributionSdk* Current() { return current_; }

    // Starts the service with the app's token (its start-up component does this); records
    // tracked before are kept and sent once it has started.
    void Start(const std::string& appToken);
    bool started() const { return !appToken_.empty(); }
    void TrackEvent(const AttributionEvent& event);
    void TrackAdRevenue(const AttributionAdRevenue& adRevenue);

    DurableQueue& queue() { return *queue_; }

private:
    static inline AttributionSdk* current_ = nullptr;
    AttributionSdkOptions options_;
    std::unique_ptr<Workers> workers_;
    std::unique_ptr<DurableQueue> queue_;
    std::unique_ptr<BatchUploader> uploader_;
    std::string appToken_;
    std::string fields_;
};

}  // namespace sdk
