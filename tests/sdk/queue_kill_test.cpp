// The queue under SIGKILL: a child process logs events as fast as a busy app would and reports
// every flush through a pipe; it is killed at random moments, restarted on the same file, killed
// again. After each kill the file must read back whole: every event reported flushed present,
// in order, with its exact content, and at most a cut-short last line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <thread>

#include "sdk/common/durable_queue.hpp"
#include "tests/sdk/sdk_fixture.hpp"

namespace sdk {
namespace {

// Every event's fields: long enough that a kill often lands inside a write.
const std::string kFields = "{\"name\":\"shot\",\"params\":{\"pad\":\"" + std::string(300, 'x') + "\"}}";

// The child: appends events until killed; reports each flushed seq as 8 bytes on `report`.
[[noreturn]] void LogUntilKilled(const std::filesystem::path& file, int report) {
    DurableQueueOptions options;
    options.file = file;
    options.maxEvents = 1000000;
    options.batchWindow = std::chrono::milliseconds(1);
    DurableQueue queue(options, nullptr);
    queue.SetOnFlushed([report](uint64_t seq) {
        if (::write(report, &seq, sizeof seq) != sizeof seq) _exit(3);
    });
    for (;;) {
        queue.Append(kFields);
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
}

class QueueKillTest : public testing::ScratchTest {};

TEST_F(QueueKillTest, EveryFlushedEventSurvivesKillsAtRandomMoments) {
    std::mt19937 random(11);
    std::filesystem::path file = folder / "queue.jsonl";
    uint64_t reportedFlushed = 0;
    for (int round = 0; round < 8; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            LogUntilKilled(file, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        int reports = std::uniform_int_distribution<int>(1, 40)(random);
        for (int i = 0; i < reports; ++i) {
            uint64_t seq = 0;
            ASSERT_EQ(::read(pipeEnds[0], &seq, sizeof seq), static_cast<ssize_t>(sizeof seq))
                << "round " << round;
            ASSERT_GE(seq, reportedFlushed);
            reportedFlushed = seq;
        }
        // A random moment after the last report: inside an append, a write, an fsync or a sleep.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        QueueFileContents contents = ParseQueueFile(Read(file));
        ASSERT_TRUE(contents.problems.empty() || (contents.tornTail && contents.problems.size() == 1))
            << contents.problems[0];
        ASSERT_FALSE(contents.events.empty());
        for (size_t i = 0; i < contents.events.size(); ++i) {
            ASSERT_EQ(contents.events[i].seq, i + 1) << "round " << round << ": gap or disorder";
            ASSERT_EQ(contents.events[i].line, "{\"seq\":" + std::to_string(i + 1) + "," + kFields.substr(1));
        }
        EXPECT_GE(contents.events.back().seq, reportedFlushed)
            << "round " << round << ": a flushed event is missing";
    }
}

}  // namespace
}  // namespace sdk
