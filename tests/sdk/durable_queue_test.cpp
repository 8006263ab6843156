#include "sdk/common/durable_queue.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "tests/sdk/sdk_fixture.hpp"

namespace sdk {
namespace {

class DurableQueueTest : public testing::ScratchTest {
protected:
    testing::Warnings warnings;
    DurableQueueOptions Options(size_t maxEvents = 100) {
        DurableQueueOptions options;
        options.file = folder / "queue.jsonl";
        options.maxEvents = maxEvents;
        options.retryDelay = std::chrono::milliseconds(5);
        return options;
    }
    static std::vector<uint64_t> Seqs(const std::vector<QueuedEvent>& events) {
        std::vector<uint64_t> seqs;
        for (const auto& e : events) seqs.push_back(e.seq);
        return seqs;
    }
};

TEST_F(DurableQueueTest, FlushedEventsReadBackWholeAndInOrderAfterARestart) {
    std::string install;
    {
        DurableQueue queue(Options(), warnings.Sink());
        install = queue.install();
        EXPECT_EQ(queue.Append(R"({"name":"a"})"), 1u);
        EXPECT_EQ(queue.Append(R"({"name":"b","params":{"x":"1\n2"}})"), 2u);
        EXPECT_EQ(queue.Append("{}"), 3u);
        ASSERT_TRUE(queue.Flush());
        EXPECT_EQ(queue.stats().flushedSeq, 3u);
    }
    DurableQueue again(Options(), warnings.Sink());
    std::vector<QueuedEvent> events = again.Snapshot();
    ASSERT_EQ(Seqs(events), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(events[1].line, R"({"seq":2,"name":"b","params":{"x":"1\n2"}})");
    EXPECT_EQ(events[2].line, R"({"seq":3})");
    EXPECT_EQ(again.install(), install) << "the same installation";
    EXPECT_EQ(again.Append("{}"), 4u);
}

TEST_F(DurableQueueTest, TornLastLineIsSkippedWithAWarningAndLaterEventsStayWhole) {
    Write(folder / "queue.jsonl", "{\"seq\":1,\"name\":\"a\"}\n{\"seq\":2,\"name\":\"a\"}\n{\"seq\":3,\"na");
    engine::LogCapture log;
    {
        DurableQueue queue(Options(), warnings.Sink());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "line 3: cut short"));
        EXPECT_EQ(Seqs(queue.Snapshot()), (std::vector<uint64_t>{1, 2}));
        EXPECT_EQ(queue.Append(R"({"name":"c"})"), 3u);
        ASSERT_TRUE(queue.Flush());
    }
    log.Clear();
    DurableQueue again(Options(), warnings.Sink());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(Seqs(again.Snapshot()), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(folder / "queue.jsonl.corrupt-1")) << "a torn tail is no damage";
}

TEST_F(DurableQueueTest, DamagedMiddleLineIsSkippedAndTheOriginalKeptAside) {
    std::string damaged = "{\"seq\":1}\ngarbage\n{\"seq\":2}\n";
    Write(folder / "queue.jsonl", damaged);
    engine::LogCapture log;
    DurableQueue queue(Options(), warnings.Sink());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "line 2: not a JSON object"));
    EXPECT_EQ(Seqs(queue.Snapshot()), (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(Read(folder / "queue.jsonl.corrupt-1"), damaged);
}

TEST_F(DurableQueueTest, FullQueueDropsTheOldestAndCountsThemAcrossRuns) {
    {
        DurableQueue queue(Options(3), warnings.Sink());
        for (int i = 0; i < 5; ++i) queue.Append(R"({"name":"e"})");
        ASSERT_TRUE(queue.Flush());
        EXPECT_EQ(Seqs(queue.Snapshot()), (std::vector<uint64_t>{3, 4, 5}));
        EXPECT_EQ(queue.stats().dropped, 2u);
    }
    EXPECT_TRUE(warnings.Contains("is full (3 events)"));
    DurableQueue again(Options(3), warnings.Sink());
    EXPECT_EQ(Seqs(again.Snapshot()), (std::vector<uint64_t>{3, 4, 5}));
    EXPECT_EQ(again.stats().dropped, 2u);
    EXPECT_EQ(again.Append("{}"), 6u);
}

TEST_F(DurableQueueTest, WriteThatFailsKeepsTheEventsUntilTheDiskTakesThemAgain) {
    DurableQueue queue(Options(), warnings.Sink());
    // The queue file's place is taken by a folder: every write fails.
    std::filesystem::remove(folder / "queue.jsonl");
    std::filesystem::create_directory(folder / "queue.jsonl");
    queue.Append(R"({"name":"kept"})");
    EXPECT_FALSE(queue.Flush());
    EXPECT_TRUE(warnings.Contains("cannot be written"));
    EXPECT_EQ(queue.stats().queued, 1u);
    std::filesystem::remove(folder / "queue.jsonl");
    queue.Append(R"({"name":"after"})");
    ASSERT_TRUE(queue.Flush());
    EXPECT_TRUE(warnings.Contains("is written again"));
    std::string bytes = Read(folder / "queue.jsonl");
    EXPECT_NE(bytes.find(R"({"seq":1,"name":"kept"})"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(R"({"seq":2,"name":"after"})"), std::string::npos) << bytes;
}

TEST_F(DurableQueueTest, SentEventsLeaveTheFile) {
    DurableQueue queue(Options(), warnings.Sink());
    for (int i = 0; i < 4; ++i) queue.Append("{}");
    ASSERT_TRUE(queue.Flush());
    std::atomic<bool> stop{false};
    std::vector<QueuedEvent> batch;
    ASSERT_TRUE(queue.WaitForUnsent(3, batch, stop));
    EXPECT_EQ(Seqs(batch), (std::vector<uint64_t>{1, 2, 3}));
    queue.MarkSent(3);
    ASSERT_TRUE(queue.WaitUntilSent(3));
    EXPECT_EQ(Seqs(queue.Snapshot()), (std::vector<uint64_t>{4}));
    DurableQueue again(Options(), warnings.Sink());
    EXPECT_EQ(Seqs(again.Snapshot()), (std::vector<uint64_t>{4}));
    EXPECT_EQ(again.Append("{}"), 5u) << "a sent seq is never reused";
}

TEST_F(DurableQueueTest, MemoryOnlyQueueKeepsTheNewest) {
    DurableQueueOptions options;
    options.maxEvents = 2;
    DurableQueue queue(options, warnings.Sink());
    for (int i = 0; i < 3; ++i) queue.Append("{}");
    ASSERT_TRUE(queue.Flush());
    EXPECT_EQ(Seqs(queue.Snapshot()), (std::vector<uint64_t>{2, 3}));
}

}  // namespace
}  // namespace sdk
