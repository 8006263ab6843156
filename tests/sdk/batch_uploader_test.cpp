#include "sdk/common/batch_uploader.hpp"

#include "engine/core/world.hpp"
#include "sdk/attribution/attribution_sdk.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <numeric>

#include "tests/sdk/collector.hpp"
#include "tests/sdk/sdk_fixture.hpp"

namespace sdk {
namespace {

// A loopback port nobody listens on (bound, read, released).
int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::vector<uint64_t> OneTo(uint64_t n) {
    std::vector<uint64_t> seqs(n);
    std::iota(seqs.begin(), seqs.end(), 1);
    return seqs;
}

class BatchUploaderTest : public testing::ScratchTest {
protected:
    testing::Warnings warnings;
    DurableQueueOptions QueueOptions() {
        DurableQueueOptions options;
        options.file = folder / "queue.jsonl";
        options.batchWindow = std::chrono::milliseconds(1);
        return options;
    }
    UploadOptions Upload(const std::string& url) {
        UploadOptions options;
        options.url = url;
        options.source = "analytics";
        options.batchSize = 40;
        options.backoffStart = std::chrono::milliseconds(2);
        options.backoffMax = std::chrono::milliseconds(20);
        return options;
    }
    void Log(DurableQueue& queue, int count) {
        for (int i = 0; i < count; ++i) queue.Append(R"({"name":"e"})");
    }
};

TEST_F(BatchUploaderTest, EventsLoggedOfflineReachTheCollectorOnceItIsUpExactlyOnceInOrder) {
    // A run with no collector address: the events wait in the data folder.
    {
        DurableQueue queue(QueueOptions(), warnings.Sink());
        Log(queue, 50);
        ASSERT_TRUE(queue.Flush());
    }
    // The next run has an address, but nothing answers there yet.
    int port = FreePort();
    DurableQueue queue(QueueOptions(), warnings.Sink());
    BatchUploader uploader(queue, Upload("http://127.0.0.1:" + std::to_string(port) + "/batch"),
                           warnings.Sink());
    Log(queue, 50);
    ASSERT_TRUE(queue.Flush());
    warnings.WaitFor("failed");  // it has tried, and nobody answered
    testing::Collector collector({}, port);
    ASSERT_EQ(collector.port(), port);
    EXPECT_EQ(collector.WaitForEvents(100), OneTo(100));
    ASSERT_TRUE(queue.WaitUntilSent(100));
    EXPECT_GT(uploader.failedAttempts(), 0u);
    for (const auto& batch : collector.Batches()) {
        EXPECT_EQ(batch["source"], "analytics");
        EXPECT_EQ(batch["install"], queue.install());
        EXPECT_LE(batch["events"].size(), 40u);
    }
    EXPECT_EQ(queue.stats().queued, 0u);
    EXPECT_EQ(ParseQueueFile(Read(folder / "queue.jsonl")).events.size(), 0u) << "sent events left the file";
}

TEST_F(BatchUploaderTest, CollectorAnswering500OrClosingTheConnectionLosesNothing) {
    testing::Collector collector({"500", "drop", "500", "drop"});
    DurableQueue queue(QueueOptions(), warnings.Sink());
    BatchUploader uploader(queue, Upload(collector.Url()), warnings.Sink());
    Log(queue, 90);
    EXPECT_EQ(collector.WaitForEvents(90), OneTo(90));
    ASSERT_TRUE(queue.WaitUntilSent(90));
    EXPECT_EQ(uploader.failedAttempts(), 4u);
    EXPECT_TRUE(warnings.Contains("works again"));
}

TEST_F(BatchUploaderTest, UnsentEventsSurviveTheUploaderStoppingMidway) {
    testing::Collector collector({"500", "500", "500", "500", "500", "500", "500", "500"});
    {
        DurableQueue queue(QueueOptions(), warnings.Sink());
        UploadOptions upload = Upload(collector.Url());
        upload.backoffStart = std::chrono::milliseconds(50);
        BatchUploader uploader(queue, upload, warnings.Sink());
        Log(queue, 10);
        ASSERT_TRUE(queue.Flush());
    }
    DurableQueue again(QueueOptions(), warnings.Sink());
    EXPECT_EQ(again.stats().queued, 10u);
}

TEST_F(BatchUploaderTest, AttributionRecordsWaitForTheStartAndCarryTheAppToken) {
    testing::Collector collector;
    engine::World world;
    AttributionSdkOptions options;
    options.dataFolder = folder;
    options.collectorUrl = collector.Url();
    options.upload.backoffStart = std::chrono::milliseconds(2);
    AttributionSdk attribution(world, options);
    attribution.TrackEvent(AttributionEvent("abc123"));
    EXPECT_FALSE(attribution.started());
    attribution.Start("apptoken1234");
    AttributionAdRevenue revenue("applovin_max_sdk");
    revenue.setRevenue(0.5, "USD");
    attribution.TrackAdRevenue(revenue);
    EXPECT_EQ(collector.WaitForEvents(2), OneTo(2));
    nlohmann::json first = collector.Batches().front();
    EXPECT_EQ(first["source"], "attribution");
    EXPECT_EQ(first["app_token"], "apptoken1234");
    EXPECT_EQ(first["events"][0]["token"], "abc123");
}

}  // namespace
}  // namespace sdk
