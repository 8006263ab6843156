// The world's timers and main-thread queue on their own: what runs, in which order, and when.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/main_thread_queue.hpp"
#include "engine/core/realtime_timers.hpp"

namespace engine {
namespace {

// The timers are added out of deadline order, so the run order has to come from the deadlines, and
// from insertion for the two at 0.1.
TEST(RealtimeTimers, DueOnesRunInDeadlineOrderTiesAsSetAndAFailureDoesNotStopTheRest) {
    LogCapture log;
    RealtimeTimers timers;
    std::vector<std::string> ran;
    auto note = [&](std::string what) { return [&ran, what] { ran.push_back(what); }; };
    timers.Add(0.3, note("c"));
    timers.Add(0.1, note("a1"));
    // Throws after noting itself; "c", due later in the same pass, must still run.
    timers.Add(0.2, [&] {
        ran.push_back("b");
        throw std::runtime_error("boom");
    });
    timers.Add(0.1, note("a2"));
    timers.Add(0.5, note("late"));

    timers.RunDue(0.3);
    EXPECT_EQ(ran, (std::vector<std::string>{"a1", "a2", "b", "c"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Timer callback failed: boom"));
    timers.RunDue(0.5 - 1e-9);  // within the slack of its deadline
    EXPECT_EQ(ran.back(), "late");
}

TEST(RealtimeTimers, ATimerSetByARunningOneRunsInTheSamePassOnlyWhenAlreadyDue) {
    RealtimeTimers timers;
    std::vector<std::string> ran;
    timers.Add(1, [&] {
        ran.push_back("first");
        // Deadlines are absolute times, not delays: set for 1 while time 1 is being run, this
        // timer is due at once, whereas the one for 2 has to wait.
        timers.Add(1, [&] { ran.push_back("due now"); });
        timers.Add(2, [&] { ran.push_back("later"); });
    });
    timers.RunDue(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "due now"}));
    timers.RunDue(2);
    EXPECT_EQ(ran.back(), "later");
}

TEST(MainThreadQueue, RunsWhatWasPostedInOrderAndWhatAContinuationPostsOnlyTheNextTime) {
    LogCapture log;
    MainThreadQueue queue;
    std::vector<int> ran;
    queue.Post([&] { ran.push_back(1); });
    queue.Post([&] {
        ran.push_back(2);
        // Posted while the queue is being run, so it is left for the next call; a continuation
        // that keeps reposting itself therefore cannot hold up a frame for ever.
        queue.Post([&] { ran.push_back(4); });
        throw std::runtime_error("lost");
    });
    queue.Post([&] { ran.push_back(3); });

    queue.RunPending();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Main-thread continuation failed: lost"));
    queue.RunPending();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    // A further call finds nothing left, so nothing runs twice.
    queue.RunPending();
    EXPECT_EQ(ran.size(), 4u);
}

}  // namespace
}  // namespace engine
