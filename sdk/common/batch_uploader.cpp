/*
 * A worker thread takes a batch from the queue, builds one JSON body and posts it, then either
 * marks the batch sent or hands it back and waits. WaitForUnsent moves the queue's hand-out
 * position forward, Unsend moves it back, and MarkSent lets the queue drop the events. One stop
 * flag is watched by the queue wait, the transfer and the sleeps, so the destructor can end
 * whichever is under way.
 */
#include "sdk/common/batch_uploader.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/device/connectivity.hpp"
#include "sdk/common/http_client.hpp"

namespace sdk {

BatchUploader::BatchUploader(DurableQueue& queue, UploadOptions options,
                             std::function<void(const std::string&)> warn)
    : queue_(queue),
      options_(std::move(options)),
      online_(engine::Connectivity::OnlineFlag()),
      warn_(std::move(warn)) {
    HttpGlobalInit();
    thread_ = std::thread([this] { Loop(); });
}

BatchUploader::~BatchUploader() {
    // Set before the wake-ups, because a woken wait checks the flag again and would go back to
    // sleep without it.
    stop_ = true;
    queue_.WakeWaiters();
    {
        // Without the lock, the notification could fall between the sleeper's check of the flag
        // and its wait, and the join would last the whole delay.
        std::lock_guard<std::mutex> lock(sleepMutex_);
        sleepWake_.notify_all();
    }
    thread_.join();
}

void BatchUploader::SetBatchFields(std::string fields) {
    std::lock_guard<std::mutex> lock(fieldsMutex_);
    batchFields_ = std::move(fields);
}

void BatchUploader::Loop() {
    std::vector<QueuedEvent> batch;
    std::string body, install;
    std::chrono::milliseconds backoff = options_.backoffStart;
    bool failing = false;
    while (!stop_) {
        // True comes with at least one event, so front() and back() below are valid.
        if (!queue_.WaitForUnsent(options_.batchSize, batch, stop_, &install)) break;
        if (!online_.load(std::memory_order_relaxed)) {
            // Offline: the batch stays queued until the device is back online; no failure.
            queue_.Unsend(batch.front().seq - 1);
            ++offlineWaits_;
            std::unique_lock<std::mutex> lock(sleepMutex_);
            sleepWake_.wait_for(lock, options_.offlinePoll, [&] { return stop_.load(); });
            continue;
        }
        // Joined as text because the queued lines are JSON already; dump() quotes and escapes the
        // two plain strings.
        body = "{\"source\":" + nlohmann::json(options_.source).dump() +
               ",\"install\":" + nlohmann::json(install).dump() +
               ",\"dropped\":" + std::to_string(queue_.stats().dropped);
        {
            std::lock_guard<std::mutex> lock(fieldsMutex_);
            if (!batchFields_.empty()) body += "," + batchFields_;
        }
        body += ",\"events\":[";
        for (size_t i = 0; i < batch.size(); ++i) {
            if (i) body += ',';
            body += batch[i].line;
        }
        body += "]}";
        HttpRequest request{options_.url};
        request.timeoutSeconds = options_.timeoutSeconds;
        request.abort = &stop_;
        // The collector's answer is its status; its body is not needed.
        request.maxBodyBytes = 4096;
        request.keepBodyPrefix = true;
        HttpResult result = HttpPost(request, "application/json", body);
        if (result.Ok()) {
            // The last number covers the whole batch, since events come in rising order.
            queue_.MarkSent(batch.back().seq);
            ++sent_;
            backoff = options_.backoffStart;
            if (failing && warn_) warn_("Sending " + options_.source + " events works again");
            failing = false;
            continue;
        }
        // If events 5 to 9 were handed out, the position returns to 4 and the next batch starts at
        // 5 again.
        queue_.Unsend(batch.front().seq - 1);
        ++failed_;
        // `failing` limits this to one warning per run of failures, until a success clears it.
        if (!failing && warn_) {
            warn_("Sending " + options_.source + " events to the collector failed (" +
                  (result.error.empty() ? "status " + std::to_string(result.status) : result.error) +
                  "); they stay queued and are sent again later");
        }
        failing = true;
        std::unique_lock<std::mutex> lock(sleepMutex_);
        sleepWake_.wait_for(lock, backoff, [&] { return stop_.load(); });
        // With the default options the waits are 1, 2, 4, 8, 16 and 32 seconds, then 60 rather
        // than 64.
        backoff = std::min(backoff * 2, options_.backoffMax);
    }
}

}  // namespace sdk
