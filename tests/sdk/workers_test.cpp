/*
 * Checks that work handed to a background thread reports back at the right moment and on the right
 * thread. In Fixed mode the result lands at the frame its latency falls on, counted in world time;
 * in Live mode it comes without that wait, once a frame finds it done. The tests step the world
 * themselves, since results are delivered as it steps.
 */
#include "sdk/common/workers.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/core/world.hpp"

namespace sdk {
namespace {

class WorkersTest : public ::testing::Test {
protected:
    engine::World world;
    const std::thread::id main = std::this_thread::get_id();

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0 / 60);
    }
};

TEST_F(WorkersTest, FixedResultsArriveOnTheMainThreadAtTheirFrameWhateverTheThreadTiming) {
    Workers workers(world, CompletionMode::Fixed, 0.1);
    std::atomic<bool> release{false};
    int64_t doneFrame = -1;
    std::string failure = "unset";
    // The work is still busy when its moment comes: that frame waits for it.
    workers.Run(
        [&] {
            while (!release) std::this_thread::yield();
        },
        [&](const std::string& f) {
            EXPECT_EQ(std::this_thread::get_id(), main);
            doneFrame = engine::Time::frameCount();
            failure = f;
        });
    Frames(5);
    EXPECT_EQ(doneFrame, -1);
    // Freed after five frames, before the result is due. If the thread is slow to notice, the
    // sixth step blocks until it finishes, so doneFrame is 6 either way.
    release = true;
    Frames(5);
    EXPECT_EQ(doneFrame, 6) << "0.1 s after the request";
    EXPECT_EQ(failure, "");
}

TEST_F(WorkersTest, WorkerContinuationStartsItsFollowUpAtTheFixedFrame) {
    Workers workers(world, CompletionMode::Fixed, 0.1);
    std::thread::id continuationThread;
    int64_t followUpFrame = -1;
    workers.RunThenOnWorker([] {},
                            [&] {
                                continuationThread = std::this_thread::get_id();
                                // The thrown text becomes the failure string of the follow-up;
                                // work that ends without an exception gives an empty one.
                                workers.Run([] { throw std::runtime_error("disk gone"); },
                                            [&](const std::string& f) {
                                                EXPECT_EQ(f, "disk gone");
                                                followUpFrame = engine::Time::frameCount();
                                            });
                            });
    Frames(20);
    EXPECT_NE(continuationThread, main);
    EXPECT_EQ(followUpFrame, 12) << "the follow-up counts its 0.1 s from the continuation's frame";
}

TEST_F(WorkersTest, LiveResultsArriveOnTheMainThreadWithoutAFixedWait) {
    // A latency no loop below reaches: a Live result must not wait for it.
    Workers workers(world, CompletionMode::Live, 1e9);
    bool done = false;
    workers.Run([] {},
                [&](const std::string&) {
                    EXPECT_EQ(std::this_thread::get_id(), main);
                    done = true;
                });
    // At most 1000000 / 60, about 16667 s of world time, far below the 1e9 s latency; the yield
    // gives the worker a chance to run.
    for (int i = 0; i < 1000000 && !done; ++i) {
        world.Step(1.0 / 60);
        std::this_thread::yield();
    }
    EXPECT_TRUE(done);
}

TEST_F(WorkersTest, ResultsOfAGoneServiceAreDropped) {
    bool done = false;
    {
        Workers workers(world, CompletionMode::Fixed, 0.1);
        // done outlives the workers, so a late callback would be seen rather than write to a dead
        // local.
        workers.Run([] {}, [&](const std::string&) { done = true; });
    }
    Frames(20);
    EXPECT_FALSE(done);
}

}  // namespace
}  // namespace sdk
