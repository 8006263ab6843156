#include "sdk/common/batch_uploader.hpp"

#include "engine/core/world.hpp"
#include "engine/device/connectivity.hpp"
#include "sdk/attribution/attribution_sdk.hpp"
#include "sdk/common/http_client.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <numeric>
#include <thread>

#include "tests/sdk/collector.hpp"
#include "tests/sdk/sdk_fixture.hpp"

namespace sdk {
namespace {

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
    // The next run has an address, but the collector there is not up yet.
    testing::Collector collector;
    collector.SetDown(true);
    DurableQueue queue(QueueOptions(), warnings.Sink());
    BatchUploader uploader(queue, Upload(collector.Url()), warnings.Sink());
    Log(queue, 50);
    ASSERT_TRUE(queue.Flush());
    ASSERT_TRUE(warnings.WaitFor("failed"));  // it has tried, and nobody took the batch
    collector.SetDown(false);
    EXPECT_EQ(collector.WaitForEvents(100), OneTo(100));
    ASSERT_TRUE(queue.WaitUntilSent(100, testing::kDeadline));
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
    ASSERT_TRUE(queue.WaitUntilSent(90, testing::kDeadline));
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

// A collector that takes the batch and says much more than the uploader reads: a success all the
// same, so the batch is not sent again.
TEST_F(BatchUploaderTest, AnyTwoHundredAnswerIsSuccessHoweverLongItsBody) {
    testing::Collector collector({"big"});
    DurableQueue queue(QueueOptions(), warnings.Sink());
    BatchUploader uploader(queue, Upload(collector.Url()), warnings.Sink());
    Log(queue, 10);
    EXPECT_EQ(collector.WaitForEvents(10), OneTo(10));
    EXPECT_TRUE(queue.WaitUntilSent(10, testing::kDeadline));
    EXPECT_EQ(uploader.failedAttempts(), 0u);
    EXPECT_EQ(collector.Batches().size(), 1u);
}

// The disk refuses every write, the collector is up: the events still reach it from memory, and
// only what reached neither counts as lost.
TEST_F(BatchUploaderTest, EventsTheDiskRefusesAreStillSentFromMemory) {
    testing::Collector collector;
    DurableQueue queue(QueueOptions(), warnings.Sink());
    std::filesystem::remove(folder / "queue.jsonl");
    std::filesystem::create_directory(folder / "queue.jsonl");
    auto uploader = std::make_unique<BatchUploader>(queue, Upload(collector.Url()), warnings.Sink());
    Log(queue, 5);
    EXPECT_EQ(collector.WaitForEvents(5), OneTo(5));
    EXPECT_TRUE(queue.WaitUntilSent(5, testing::kDeadline));
    uploader.reset();
    Log(queue, 2);
    EXPECT_FALSE(queue.Flush());
    EXPECT_EQ(queue.Close(), 2u) << "the two logged after the uploader stopped";
    EXPECT_TRUE(warnings.Contains("cannot be written"));
}

// While the device is offline nothing is sent and the events wait; back online they go.
TEST_F(BatchUploaderTest, NothingIsSentWhileOfflineAndEverythingOnceBackOnline) {
    testing::Collector collector;
    DurableQueue queue(QueueOptions(), warnings.Sink());
    engine::Connectivity::SetOnline(false);
    UploadOptions upload = Upload(collector.Url());
    upload.offlinePoll = std::chrono::milliseconds(1);
    BatchUploader uploader(queue, upload, warnings.Sink());
    Log(queue, 8);
    ASSERT_TRUE(queue.Flush());
    // The uploader has had the events in hand and held them back a few times.
    for (auto until = std::chrono::steady_clock::now() + testing::kDeadline;
         uploader.offlineWaits() < 3 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(uploader.offlineWaits(), 3u);
    EXPECT_EQ(collector.Requests(), 0u);
    EXPECT_EQ(queue.stats().queued, 8u);
    EXPECT_EQ(uploader.failedAttempts(), 0u) << "being offline is no failure";
    engine::Connectivity::SetOnline(true);
    EXPECT_EQ(collector.WaitForEvents(8), OneTo(8));
}

// Quitting ends a transfer that waits on a collector which never answers, at once, not at its
// timeout; and every later transfer fails at once too. In a child process: the abort is for good.
TEST_F(BatchUploaderTest, AbortingAllTransfersEndsOneInFlightAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [] {
        HttpGlobalInit();
        testing::Collector collector({"hold"});
        std::string url = collector.Url();
        HttpRequest request{url};
        request.timeoutSeconds = 3600;
        auto posting =
            std::async(std::launch::async, [&] { return HttpPost(request, "application/json", "{}"); });
        collector.WaitForRequests(1);
        AbortAllTransfers();
        if (posting.wait_for(testing::kDeadline) != std::future_status::ready) {
            std::fprintf(stderr, "the transfer went on\n");
            std::_Exit(1);
        }
        HttpResult result = posting.get();
        HttpResult later = HttpPost(request, "application/json", "{}");
        if (result.Ok() || result.error.empty() || later.Ok()) std::_Exit(2);
        collector.Release();
        std::_Exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace sdk
