#pragma once
// A loopback collector for the services' batches (cpp-httplib on 127.0.0.1, on a port the system
// picks when it binds, reported by port()). Each request takes the next scripted answer ("500";
// "drop": the connection closes mid-answer; "big": 200 with a 2 MiB body; "hold": no answer until
// Release; "ok"); once the script is used up every answer is "ok", or "drop" while it is down.
// Only batches answered 200 count as received, like a real collector that failed before keeping them.
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/sdk/sdk_fixture.hpp"

namespace sdk::testing {

class Collector {
public:
    explicit Collector(std::deque<std::string> answers = {}) : answers_(std::move(answers)) {
        server_.Post("/batch",
                     [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~Collector() {
        Release();
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/batch"; }

    // While down, every request past the script is dropped, as by a collector not yet up.
    void SetDown(bool down) {
        std::lock_guard<std::mutex> lock(mutex_);
        down_ = down;
    }
    // Ends every "hold" answer, now and later.
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    // Blocks until `count` events have been received (a failure when they do not come in time);
    // their seqs in arrival order.
    std::vector<uint64_t> WaitForEvents(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!changed_.wait_for(lock, kDeadline, [&] { return seqs_.size() >= count; })) {
            ADD_FAILURE() << "the collector received " << seqs_.size() << " of " << count << " events within "
                          << kDeadline.count() << " s";
        }
        return seqs_;
    }
    // Blocks until the batches received so far satisfy `done` (a failure naming `what` when they do not).
    template <typename Done>
    void WaitUntil(Done done, const std::string& what) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!changed_.wait_for(lock, kDeadline, [&] { return done(batches_); }))
            ADD_FAILURE() << "the collector did not receive " << what << " within " << kDeadline.count()
                          << " s";
    }
    // Blocks until `count` requests have arrived, whatever their answer (a failure when they do not).
    void WaitForRequests(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!changed_.wait_for(lock, kDeadline, [&] { return requests_ >= count; })) {
            ADD_FAILURE() << "the collector had " << requests_ << " of " << count << " requests within "
                          << kDeadline.count() << " s";
        }
    }
    std::vector<nlohmann::json> Batches() {
        std::lock_guard<std::mutex> lock(mutex_);
        return batches_;
    }
    size_t Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    void Handle(const httplib::Request& req, httplib::Response& res) {
        std::string answer = "ok";
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ++requests_;
            changed_.notify_all();
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            } else if (down_) {
                answer = "drop";
            }
            if (answer == "hold") changed_.wait(lock, [&] { return released_; });
        }
        if (answer == "500" || answer == "hold") {
            res.status = 500;
            return;
        }
        if (answer == "drop") {
            // Promises a body, then closes the connection before sending it.
            res.set_content_provider(100, "text/plain",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        nlohmann::json batch = nlohmann::json::parse(req.body);
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& event : batch["events"]) seqs_.push_back(event["seq"]);
        batches_.push_back(std::move(batch));
        res.status = 200;
        if (answer == "big") res.set_content(std::string(size_t{2} << 20, 'x'), "text/plain");
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> answers_;
    bool down_ = false;
    bool released_ = false;
    size_t requests_ = 0;
    std::vector<uint64_t> seqs_;
    std::vector<nlohmann::json> batches_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace sdk::testing
