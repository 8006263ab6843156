#pragma once
// Sends a durable queue's events to a collector, in order, in batches, from a worker thread.
//
// Each batch is one HTTP(S) POST of a JSON object:
//   {"source":"analytics","install":"3f9c...","dropped":0,"events":[{"seq":1,...},{"seq":2,...}]}
// Events leave the queue only after the collector answered 2xx. Any other outcome (another
// status, no connection, a connection closed mid-answer, a timeout) keeps them, and the same
// events are sent again after a back-off that doubles from `backoffStart` up to `backoffMax`.
// A collector that took a batch and then lost the connection may see it twice; `install` and
// `seq` name each event for good, so it can tell (events the disk never took go under an identity
// of their run alone, see DurableQueue::WaitForUnsent). Any 2xx is success; of the answer's body
// only a short prefix is read.
//
// Nothing is sent while the device is offline (the run's engine::Connectivity, asked before every
// send; the uploader lives no longer than the run it was made in):
// the events wait in the queue and go once it is back online.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "sdk/common/durable_queue.hpp"

namespace sdk {

struct UploadOptions {
    std::string url;
    std::string source;  // "analytics", "attribution"
    size_t batchSize = 100;
    std::chrono::milliseconds backoffStart{1000};
    std::chrono::milliseconds backoffMax{60000};
    long timeoutSeconds = 15;
    std::chrono::milliseconds offlinePoll{250};  // between two looks at the connectivity while offline
};

class BatchUploader {
public:
    // Starts sending `queue`'s events (the queue must outlive this object). `warn` receives one
    // warning when sending starts failing and one when it works again, on the worker thread.
    BatchUploader(DurableQueue& queue, UploadOptions options, std::function<void(const std::string&)> warn);
    // Ends a transfer in flight soon and stops; what was not sent stays queued.
    ~BatchUploader();
    BatchUploader(const BatchUploader&) = delete;
    BatchUploader& operator=(const BatchUploader&) = delete;

    // Extra header fields for every batch (a JSON object's members, "\"app_token\":\"...\"").
    void SetBatchFields(std::string fields);
    // Batches the collector has taken, and failed attempts, so far.
    uint64_t sentBatches() const { return sent_.load(); }
    uint64_t failedAttempts() const { return failed_.load(); }
    // Times a batch was held back because the device was offline.
    uint64_t offlineWaits() const { return offlineWaits_.load(); }

private:
    void Loop();

    DurableQueue& queue_;
    UploadOptions options_;
    const std::atomic<bool>& online_;  // the run's, taken when made on the main thread
    std::function<void(const std::string&)> warn_;
    std::mutex fieldsMutex_;
    std::string batchFields_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> sent_{0}, failed_{0}, offlineWaits_{0};
    std::mutex sleepMutex_;
    std::condition_variable sleepWake_;
    std::thread thread_;
};

}  // namespace sdk
