#pragma once
// A loopback collector for the services' batches (cpp-httplib on 127.0.0.1, an ephemeral port).
// Each request takes the next scripted answer ("500", "drop": the connection closes mid-answer,
// "ok"); once the script is used up every answer is "ok". Only batches answered "ok" count as
// received, like a real collector that failed before keeping them.
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace sdk::testing {

class Collector {
public:
    // Listens on `port` (0: any free one).
    explicit Collector(std::deque<std::string> answers = {}, int port = 0) : answers_(std::move(answers)) {
        server_.Post("/batch",
                     [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        port_ = port ? (server_.bind_to_port("127.0.0.1", port) ? port : -1)
                     : server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~Collector() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/batch"; }

    // Blocks until `count` events have been received; their seqs in arrival order.
    std::vector<uint64_t> WaitForEvents(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        received_.wait(lock, [&] { return seqs_.size() >= count; });
        return seqs_;
    }
    std::vector<nlohmann::json> Batches() {
        std::lock_guard<std::mutex> lock(mutex_);
        return batches_;
    }

private:
    void Handle(const httplib::Request& req, httplib::Response& res) {
        std::string answer = "ok";
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
        }
        if (answer == "500") {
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
        received_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable received_;
    std::deque<std::string> answers_;
    std::vector<uint64_t> seqs_;
    std::vector<nlohmann::json> batches_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace sdk::testing
