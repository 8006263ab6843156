/*
 * Checks when coroutines, delayed calls, main-thread posts and real-time timers go on as the world
 * is stepped by hand. The small routines at the top report through pointers to the test's own
 * counters, flags and logs, so a test reads how far a routine got from plain values. A routine
 * runs to its first wait inside StartCoroutine and goes on from there only when Frames or Seconds
 * step the world.
 */
#include <thread>
#include <vector>

#include "engine/core/log.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace engine {
namespace {

using testing::WorldTest;

struct Host : Component {};

// Counts once before the wait and once after it, so 1 means started but waiting or stopped, and 2
// means finished.
Routine Count(int* counter, float seconds, bool real) {
    ++*counter;
    if (real) {
        co_await WaitForSecondsRealtime(seconds);
    } else {
        co_await WaitForSeconds(seconds);
    }
    ++*counter;
}

Routine Inner(std::vector<int>* log) {
    log->push_back(1);
    co_await NextFrame();
    log->push_back(2);
}

Routine Outer(std::vector<int>* log) {
    log->push_back(0);
    co_await Inner(log);
    log->push_back(3);
}

Routine Failing() {
    co_await NextFrame();
    throw std::runtime_error("routine broke");
}

Routine Until(bool* flag, int* done) {
    co_await WaitUntil([flag] { return *flag; });
    ++*done;
}

class RoutineTest : public WorldTest {
protected:
    // The world belongs to the base class, so it is already built when this initializer uses it.
    Host& host = world.CreateObject("Host").AddComponent<Host>();
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitAndZeroWaitResumesNextFrame) {
    int counter = 0;
    host.StartCoroutine(Count(&counter, 0, false));
    EXPECT_EQ(counter, 1);
    Frames(1);
    EXPECT_EQ(counter, 2);
}

TEST_F(RoutineTest, ScaledWaitFollowsTheFrameClock) {
    int counter = 0;
    host.StartCoroutine(Count(&counter, 0.15f, false));
    // 8 frames are about 0.133 s, still short of the wait.
    Frames(8);
    EXPECT_EQ(counter, 1);
    Frames(1);  // 9 frames = 0.15 s
    EXPECT_EQ(counter, 2);
}

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsButNotRealOnes) {
    int scaled = 0, real = 0;
    world.clock().timeScale = 0;
    host.StartCoroutine(Count(&scaled, 0.5f, false));
    host.StartCoroutine(Count(&real, 0.5f, true));
    Seconds(2);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(real, 2);
    world.clock().timeScale = 1;
    // No scaled time passed during the hold, so the whole 0.5 s (30 frames) is still to run.
    Seconds(0.5);
    EXPECT_EQ(scaled, 2);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterResumes) {
    std::vector<int> log;
    host.StartCoroutine(Outer(&log));
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
    // One frame is enough for both: Inner ends in it and Outer goes on without a wait of its own.
    Frames(1);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(RoutineTest, StopOneStopAllAndDeactivationStopRoutines) {
    int a = 0, b = 0, c = 0;
    RoutineHandle ha = host.StartCoroutine(Count(&a, 0.1f, false));
    host.StartCoroutine(Count(&b, 0.1f, false));
    host.StopCoroutine(ha);
    // 12 frames, twice what the 0.1 s wait needs, so a count still at 1 means stopped and not
    // late.
    Seconds(0.2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);

    host.StartCoroutine(Count(&c, 0.1f, false));
    host.gameObject().SetActive(false);
    // Activating again must not revive the routine that deactivation stopped.
    host.gameObject().SetActive(true);
    Seconds(0.2);
    EXPECT_EQ(c, 1);

    host.StartCoroutine(Count(&c, 0.1f, false));
    host.StopAllCoroutines();
    Seconds(0.2);
    EXPECT_EQ(c, 2 - 1 + 1);  // started again (2nd ++ at start), never finished
}

TEST_F(RoutineTest, InactiveObjectRefusesToStartAndDestroyStops) {
    LogCapture log;
    int counter = 0;
    host.gameObject().SetActive(false);
    // Calling Count only creates the routine; since it is refused, not even its first increment
    // runs.
    EXPECT_FALSE(host.StartCoroutine(Count(&counter, 0, false)));
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));

    host.gameObject().SetActive(true);
    host.StartCoroutine(Count(&counter, 0.1f, false));
    world.Destroy(host.gameObject());
    Seconds(0.3);
    EXPECT_EQ(counter, 1);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrameAndErrorsAreLogged) {
    LogCapture log;
    bool flag = false;
    int done = 0;
    host.StartCoroutine(Until(&flag, &done));
    Frames(3);
    EXPECT_EQ(done, 0);
    flag = true;
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);

    host.StartCoroutine(Failing());
    // The exception is thrown inside this step, which must still return normally and leave only a
    // log entry.
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "routine broke"));
}

TEST_F(RoutineTest, ScheduledCallsRunOnTimeAndCancel) {
    int fired = 0;
    host.Invoke("OnRespawn", 0.5f, [&] { ++fired; });
    host.Invoke("Other", 0.5f, [&] { fired += 10; });
    EXPECT_TRUE(host.IsInvoking("OnRespawn"));
    host.CancelInvoke("Other");
    // 27 frames here and 6 more below put 0.5 s between the two checks.
    Seconds(0.45);
    EXPECT_EQ(fired, 0);
    Seconds(0.1);
    EXPECT_EQ(fired, 1);
    host.Invoke("OnRespawn", 0.1f, [&] { ++fired; });
    host.CancelInvoke();
    Seconds(0.5);
    EXPECT_EQ(fired, 1);
}

TEST_F(RoutineTest, MainThreadQueueAndRealtimeTimers) {
    std::vector<int> order;
    std::thread worker([&] { world.PostToMainThread([&] { order.push_back(1); }); });
    // Joining first makes sure the post is queued before the frame that should run it.
    worker.join();
    world.AfterRealtime(0.05, [&] { order.push_back(2); });
    world.clock().timeScale = 0;
    EXPECT_TRUE(order.empty());
    Frames(1);
    EXPECT_EQ(order, (std::vector<int>{1}));
    Frames(3);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace engine
