#include "sdk/common/durable_queue.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <map>

#include "engine/core/log.hpp"
#include "engine/prefs/durable_file.hpp"
#include "engine/prefs/prefs_file_system.hpp"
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

// A full queue drops its oldest events on every batch, but appends the batch to the file as usual
// and rewrites the file only once the dropped lines in it are a tenth of the bound; whoever reads
// the file then takes the newest events and counts the rest as dropped.
TEST_F(DurableQueueTest, AFullQueueRewritesItsFileOnceInATenthOfTheBoundNotOnEveryBatch) {
    auto inode = [&] {
        struct stat st {};
        return ::stat((folder / "queue.jsonl").c_str(), &st) == 0 ? st.st_ino : 0;
    };
    {
        DurableQueue queue(Options(100), warnings.Sink());
        for (int i = 0; i < 100; ++i) queue.Append(R"({"name":"e"})");
        ASSERT_TRUE(queue.Flush());
        int rewrites = 0;
        for (int batch = 0; batch < 25; ++batch) {
            ino_t before = inode();
            queue.Append(R"({"name":"e"})");
            ASSERT_TRUE(queue.Flush());
            rewrites += inode() != before ? 1 : 0;  // a rewrite replaces the file, an append keeps it
        }
        EXPECT_EQ(rewrites, 2) << "rewritten at the 10th and the 20th drop only";
        EXPECT_EQ(queue.stats().dropped, 25u);
        EXPECT_EQ(queue.Snapshot().front().seq, 26u);
    }
    EXPECT_TRUE(warnings.Contains("is full (100 events)"));
    DurableQueue again(Options(100), warnings.Sink());
    std::vector<QueuedEvent> events = again.Snapshot();
    ASSERT_EQ(events.size(), 100u);
    EXPECT_EQ(events.front().seq, 26u);
    EXPECT_EQ(events.back().seq, 125u);
    EXPECT_EQ(again.stats().dropped, 25u) << "the header's 20 and the 5 lines left past the bound";
    EXPECT_EQ(again.Append("{}"), 126u);
}

// A file holding more than the bound (written by a build with a larger one, say): the oldest are
// dropped on opening, unread, counted once, and the file is written back within the bound.
TEST_F(DurableQueueTest, FileBeyondTheBoundOpensWithTheNewestAndCountsTheRestOnce) {
    std::string bytes;
    AppendQueueHeader(bytes, "abc", 1, 0);
    for (int seq = 1; seq <= 5; ++seq) bytes += "{\"seq\":" + std::to_string(seq) + "}\n";
    Write(folder / "queue.jsonl", bytes);
    for (int run = 0; run < 2; ++run) {
        engine::LogCapture log;
        DurableQueue queue(Options(3), warnings.Sink());
        EXPECT_EQ(
            log.Contains(engine::LogLevel::Warning, "holds more than 3 events: the oldest 2 are dropped"),
            run == 0);
        EXPECT_EQ(Seqs(queue.Snapshot()), (std::vector<uint64_t>{3, 4, 5})) << run;
        EXPECT_EQ(queue.stats().dropped, 2u) << run;
        EXPECT_EQ(queue.install(), "abc");
    }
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

// The stores' file system as a platform puts its own in place (a browser page's, whose sync is
// the commit to the browser's storage): an append is synced through it, so a sync it refuses fails
// the write, and the events wait in memory for the retry instead of counting as stored.
TEST_F(DurableQueueTest, AnAppendIsSyncedThroughTheStoresFileSystem) {
    struct RefusingSyncs : engine::PrefsFileSystem {
        std::atomic<bool> refuse{false};
        std::atomic<int> syncs{0};
        int Fsync(int fd) override {
            ++syncs;
            if (refuse) {
                errno = EIO;
                return -1;
            }
            return PrefsFileSystem::Fsync(fd);
        }
    } disk;
    auto inUse = engine::PrefsFileSystem::UseAsDefault(&disk);
    DurableQueue queue(Options(), warnings.Sink());
    disk.refuse = true;
    const int before = disk.syncs;
    queue.Append(R"({"name":"held"})");
    EXPECT_FALSE(queue.Flush());
    EXPECT_GT(disk.syncs, before);
    EXPECT_TRUE(warnings.Contains("cannot be written"));
    EXPECT_EQ(queue.stats().flushedSeq, 0u);
    disk.refuse = false;
    ASSERT_TRUE(queue.Flush());
    EXPECT_EQ(queue.stats().flushedSeq, 1u);
    std::string bytes = Read(folder / "queue.jsonl");
    EXPECT_EQ(bytes.find(R"({"seq":1,"name":"held"})"), bytes.rfind(R"({"seq":1,"name":"held"})"))
        << "the refused write left no line behind: " << bytes;
    EXPECT_NE(bytes.find(R"({"seq":1,"name":"held"})"), std::string::npos) << bytes;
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
    ASSERT_TRUE(queue.WaitUntilSent(3, testing::kDeadline));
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

// A header that lacks the install id (or has a broken one) is written back with the id drawn for
// it, so every later start sends under that same id.
TEST_F(DurableQueueTest, HeaderWithoutItsInstallIdIsRepairedOnceAndTheIdKept) {
    for (const char* header : {"{\"queue\":1,\"next_seq\":5,\"dropped\":0}\n",
                               "{\"queue\":1,\"install\":7,\"next_seq\":5,\"dropped\":0}\n"}) {
        Write(folder / "queue.jsonl", std::string(header) + "{\"seq\":5}\n");
        std::string drawn;
        {
            DurableQueue queue(Options(), warnings.Sink());
            drawn = queue.install();
            EXPECT_EQ(Seqs(queue.Snapshot()), (std::vector<uint64_t>{5})) << header;
        }
        EXPECT_EQ(ParseQueueFile(Read(folder / "queue.jsonl")).install, drawn) << header;
        for (int run = 0; run < 2; ++run) {
            DurableQueue again(Options(), warnings.Sink());
            EXPECT_EQ(again.install(), drawn) << header;
        }
    }
}

// What cannot be a queue file is never read: moved aside, named in a warning, and the queue
// starts empty under a new id. A FIFO must not block the start.
TEST_F(DurableQueueTest, FileThatCannotBeAQueueIsMovedAsideUnread) {
    const std::filesystem::path file = folder / "queue.jsonl";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* why;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "not a regular file"},
        {"a folder", [&] { std::filesystem::create_directory(file); }, "not a regular file"},
        {"a file past the size bound",
         [&] {
             Write(file, "{\"seq\":1}\n");
             std::filesystem::resize_file(file, engine::DurableFile::kMaxBytes + 1);
         },
         "larger than"},
        {"a file whose seqs leave no room", [&] { Write(file, "{\"seq\":18446744073709551614}\n"); },
         "leaves no room"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        c.make();
        engine::LogCapture log;
        auto opening = std::async(std::launch::async,
                                  [&] { return std::make_unique<DurableQueue>(Options(), warnings.Sink()); });
        if (opening.wait_for(testing::kDeadline) != std::future_status::ready) {
            ADD_FAILURE() << "opening a queue on " << c.what << " blocked";
            ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));  // lets a blocked FIFO reader go
        }
        std::unique_ptr<DurableQueue> queue = opening.get();
        bool named = false;
        for (const auto& line : log.Lines())
            named = named || (line.text.find(file.string()) != std::string::npos &&
                              line.text.find(c.why) != std::string::npos);
        EXPECT_TRUE(named) << c.what;
        EXPECT_TRUE(std::filesystem::exists(folder / "queue.jsonl.corrupt-1")) << c.what;
        EXPECT_EQ(queue->stats().queued, 0u) << c.what;
        EXPECT_EQ(queue->Append("{}"), 1u) << c.what;
        EXPECT_TRUE(queue->Flush()) << c.what;
        EXPECT_EQ(Seqs(ParseQueueFile(Read(file)).events), (std::vector<uint64_t>{1})) << c.what;
    }
}

// The data folder deleted while the game runs: the next write puts the whole queue back, under
// the same id, instead of appending to a file that is gone.
TEST_F(DurableQueueTest, QueueWhoseFileVanishedWritesItWholeAgain) {
    std::string install;
    {
        DurableQueue queue(Options(), warnings.Sink());
        install = queue.install();
        for (int i = 0; i < 3; ++i) queue.Append("{}");
        ASSERT_TRUE(queue.Flush());
        std::filesystem::remove_all(folder);
        queue.Append(R"({"name":"after"})");
        ASSERT_TRUE(queue.Flush());
    }
    DurableQueue again(Options(), warnings.Sink());
    EXPECT_EQ(again.install(), install);
    EXPECT_EQ(Seqs(again.Snapshot()), (std::vector<uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(again.Append("{}"), 5u);
}

// A slow callback must not stall the game's Append: both run outside the queue's lock.
TEST_F(DurableQueueTest, CallbacksRunOutsideTheQueuesLock) {
    for (const char* callback : {"onFlushed", "warn"}) {
        std::filesystem::remove_all(folder / "queue.jsonl");
        std::promise<void> entered, release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> once{false};
        auto hold = [&] {
            if (once.exchange(true)) return;
            entered.set_value();
            released.wait();
        };
        bool warn = std::string(callback) == "warn";
        DurableQueue queue(Options(), [&](const std::string&) {
            if (warn) hold();
        });
        if (warn) {
            // Every write fails from here on, so the writer warns.
            std::filesystem::remove(folder / "queue.jsonl");
            std::filesystem::create_directory(folder / "queue.jsonl");
        } else {
            queue.SetOnFlushed([&](uint64_t) { hold(); });
        }
        queue.Append("{}");
        ASSERT_EQ(entered.get_future().wait_for(testing::kDeadline), std::future_status::ready) << callback;
        auto appending = std::async(std::launch::async, [&] {
            queue.Append("{}");
            return queue.stats().queued;
        });
        EXPECT_EQ(appending.wait_for(testing::kDeadline), std::future_status::ready)
            << "Append waited for the " << callback << " callback";
        release.set_value();
        EXPECT_EQ(appending.get(), 2u) << callback;
    }
}

// Events the disk refused stay in memory until the end; Close counts those that never made it.
TEST_F(DurableQueueTest, CloseCountsTheEventsNeitherStoredNorSent) {
    DurableQueue queue(Options(), warnings.Sink());
    queue.Append("{}");
    ASSERT_TRUE(queue.Flush());
    std::filesystem::remove(folder / "queue.jsonl");
    std::filesystem::create_directory(folder / "queue.jsonl");
    for (int i = 0; i < 3; ++i) queue.Append("{}");
    EXPECT_FALSE(queue.Flush());
    EXPECT_EQ(queue.stats().queued, 4u);
    EXPECT_EQ(queue.Close(), 3u);
    EXPECT_EQ(queue.Close(), 3u) << "the same answer again";
}

// A disk that stops taking writes for good: what the run sends from memory has seqs the file never
// recorded, and the next run (same file, same install id) hands those seqs out again. Sent under the
// run's own identity, no two different events share an identity and seq at the collector.
TEST_F(DurableQueueTest, EventsSentFromMemoryOnlyNeverShareAnIdentityWithALaterRunsEvents) {
    std::atomic<bool> stop{false};
    // What a collector keeps: one event for each identity and seq (a second one is taken as a resend).
    std::map<std::pair<std::string, uint64_t>, std::string> delivered;
    auto deliver = [&](DurableQueue& queue, size_t count) {
        std::vector<QueuedEvent> batch;
        std::string install;
        ASSERT_TRUE(queue.WaitForUnsent(100, batch, stop, &install));
        ASSERT_EQ(batch.size(), count);
        for (const QueuedEvent& event : batch) {
            auto [kept, added] = delivered.insert({{install, event.seq}, event.line});
            EXPECT_EQ(kept->second, event.line) << "a different event under the same identity and seq";
        }
        queue.MarkSent(batch.back().seq);
    };
    std::string stored;
    {
        DurableQueue queue(Options(), warnings.Sink());
        queue.Append(R"({"name":"stored"})");
        ASSERT_TRUE(queue.Flush());
        stored = Read(folder / "queue.jsonl");
        deliver(queue, 1);
        ASSERT_TRUE(queue.WaitUntilSent(1, testing::kDeadline));
        // From here on the disk takes nothing: the file keeps what it held at the first write.
        std::filesystem::remove(folder / "queue.jsonl");
        std::filesystem::create_directory(folder / "queue.jsonl");
        queue.Append(R"({"name":"memory"})");
        queue.Append(R"({"name":"memory"})");
        EXPECT_FALSE(queue.Flush());
        deliver(queue, 2);
        EXPECT_EQ(queue.Close(), 0u) << "both sent";
    }
    std::filesystem::remove(folder / "queue.jsonl");
    Write(folder / "queue.jsonl", stored);
    DurableQueue again(Options(), warnings.Sink());
    again.Append(R"({"name":"later"})");
    again.Append(R"({"name":"later"})");
    ASSERT_TRUE(again.Flush());
    // The stored one again (its removal never reached the disk: a resend) and the two new ones.
    deliver(again, 3);
    EXPECT_EQ(delivered.size(), 5u) << "every event the two runs logged, the resend once";
}

// Opened on the writer thread, the queue takes events before its file is read: they wait in
// memory, are numbered after what the file holds, in the order they came, and none is lost by a
// quit that comes before the read.
class QueueOpenedOnTheWriterTest : public DurableQueueTest {
protected:
    std::promise<void> release;
    DurableQueueOptions HeldOpen() {
        DurableQueueOptions options = Options();
        options.openOnWriter = true;
        options.beforeOpen = [future = release.get_future().share()] { future.wait(); };
        return options;
    }
    void StoreThree() {
        DurableQueue queue(Options(), warnings.Sink());
        for (const char* name : {"a", "b", "c"}) queue.Append(std::string(R"({"name":")") + name + "\"}");
        ASSERT_TRUE(queue.Flush());
    }
};

TEST_F(QueueOpenedOnTheWriterTest, EventsBeforeTheReadFollowTheStoredOnesInOrder) {
    StoreThree();
    DurableQueue queue(HeldOpen(), warnings.Sink());
    EXPECT_EQ(queue.Append(R"({"name":"d"})"), 0u) << "numbered once the file is read";
    EXPECT_EQ(queue.Append(R"({"name":"e"})"), 0u);
    release.set_value();
    ASSERT_TRUE(queue.Flush());
    std::vector<QueuedEvent> events = queue.Snapshot();
    ASSERT_EQ(Seqs(events), (std::vector<uint64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(events[3].line, R"({"seq":4,"name":"d"})");
    EXPECT_EQ(events[4].line, R"({"seq":5,"name":"e"})");
    EXPECT_EQ(queue.Append("{}"), 6u);
}

TEST_F(QueueOpenedOnTheWriterTest, AQuitBeforeTheReadStoresTheWaitingEvents) {
    StoreThree();
    auto queue = std::make_unique<DurableQueue>(HeldOpen(), warnings.Sink());
    for (int i = 0; i < 3; ++i) queue->Append(R"({"name":"w"})");
    auto closing = std::async(std::launch::async, [&] { return queue->Close(); });
    release.set_value();
    ASSERT_EQ(closing.wait_for(testing::kDeadline), std::future_status::ready);
    EXPECT_EQ(closing.get(), 0u) << "nothing lost";
    queue.reset();
    DurableQueue again(Options(), warnings.Sink());
    EXPECT_EQ(Seqs(again.Snapshot()), (std::vector<uint64_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(QueueOpenedOnTheWriterTest, TheFilesProblemsComeThroughTheWarningsNotTheLog) {
    Write(folder / "queue.jsonl", "{\"seq\":1}\ngarbage\n{\"seq\":2}\n");
    engine::LogCapture log;
    DurableQueue queue(HeldOpen(), warnings.Sink());
    queue.Append("{}");
    release.set_value();
    EXPECT_TRUE(warnings.WaitFor("line 2: not a JSON object"));
    ASSERT_TRUE(queue.Flush());
    EXPECT_EQ(Seqs(queue.Snapshot()), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << "the engine's log is the main thread's";
}

}  // namespace
}  // namespace sdk
