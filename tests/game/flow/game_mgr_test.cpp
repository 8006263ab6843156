/*
 * Checks GameMgr's delayed callbacks and its handling of app focus by stepping a world one
 * sixtieth of a second at a time. Coroutine delays follow scaled game time, while task and async
 * delays ignore the time scale, though both kinds advance only when the world is stepped. Focus
 * reports drive a flag on the manager and, on a return to the app, an offer to the ad manager.
 */
#include "game/flow/game_mgr.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "game/ads/ad_mgr.hpp"

namespace Varnexa {
namespace {

class GameMgrTest : public ::testing::Test {
protected:
    // Built anew for each test, so delays, time scale and focus state start clean. The manager
    // pointer below is owned by this world.
    engine::World world{engine::RunSetup().WithScreen(1080, 1920)};
    GameMgr* mgr = nullptr;

    void SetUp() override { mgr = &world.CreateObject("GameMgr").AddComponent<GameMgr>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0 / 60);
    }
};

TEST_F(GameMgrTest, ZeroSecondDelayRunsOnTheNextFrameNotDuringTheCall) {
    int calls = 0;
    mgr->OnDeLayActionWithCoroutine(0, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    mgr->OnDeLayActionWithCoroutine(0.5f, nullptr);  // an absent callback is skipped
    // The 0.5 s delay is 30 frames, so 40 frames carry it past the point where an empty callback
    // would have been called.
    Frames(40);
}

TEST_F(GameMgrTest, TimeScaleZeroHoldsGameTimeDelaysButNotWallClockOnes) {
    int game = 0, wall = 0;
    engine::Time::SetTimeScale(0);
    mgr->OnDeLayActionWithCoroutine(0.5f, [&] { ++game; });
    engine::Task task = mgr->TaskDelayAction(0.5f, [&] { ++wall; });
    // A full second, twice the delay, so the wall-clock callback has run once and the game-time
    // one has had ample chance to run wrongly.
    Frames(60);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(wall, 1);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsFaulted());
    engine::Time::SetTimeScale(1);
    // The held delay kept its whole 0.5 s, or 30 frames; one more frame covers the step on which
    // it fires.
    Frames(31);
    EXPECT_EQ(game, 1);
}

TEST_F(GameMgrTest, WallClockDelayCallbackErrorFailsTheTaskAndReachesTheLog) {
    // Has to exist before the frames are stepped, because the callbacks throw during stepping and
    // not during the calls above.
    engine::LogCapture log;
    engine::Task task = mgr->TaskDelayAction(0.1f, [] { throw std::runtime_error("callback broke"); });
    mgr->OnDelayActionWithAsync(0.1f, [] { throw std::runtime_error("async broke"); });
    // 0.1 s is 6 frames, and the seventh lets both callbacks run and their errors be handled. A
    // task that failed still counts as completed, so both states are checked.
    Frames(7);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "async broke"));
    EXPECT_FALSE(
        log.Contains(engine::LogLevel::Error, "callback broke"));  // only the fire-and-forget form logs
}

TEST_F(GameMgrTest, DelaysOutliveSceneLoads) {
    world.RegisterScene("Other", [](engine::World& w) { w.CreateObject("Thing"); });
    int calls = 0;
    mgr->OnDeLayActionWithCoroutine(0.2f, [&] { ++calls; });
    // Loaded while the delay is pending. Both the manager and its unfinished delay have to survive
    // the change of scene.
    world.LoadScene("Other");
    // 0.2 s is 12 frames, plus one for the step on which the callback fires.
    Frames(13);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(GameMgr::Instance(), mgr);
}

TEST_F(GameMgrTest, LosingAndRegainingFocusTracksTheFlag) {
    EXPECT_TRUE(mgr->isForcus);
    world.ReportFocus(true);  // the launch report is not a return
    EXPECT_TRUE(mgr->isForcus);
    world.ReportFocus(false);
    EXPECT_FALSE(mgr->isForcus);
    world.ReportFocus(true);
    EXPECT_TRUE(mgr->isForcus);
}

// Counts the app-open offers and whether each came with a callback.
class CountingAds : public AdMgr {
public:
    int offers = 0;
    int withCallback = 0;
    void ShowAdIfReady(Action onHidden) override {
        ++offers;
        // Tested before the callback is moved on below, since a moved-from function can no longer
        // tell whether one was given.
        if (onHidden) ++withCallback;
        AdMgr::ShowAdIfReady(std::move(onHidden));
    }
};

TEST_F(GameMgrTest, OnlyAReturnToTheAppOffersTheAppOpenAd) {
    auto& ads = world.CreateObject("AdMgr").AddComponent<CountingAds>();
    struct Step {
        bool focus;
        // A running total, not the offers made by this step alone.
        int offers;  // offers made so far
    };
    const Step steps[] = {
        {true, 0},                          // the launch report
        {true, 0},                          // still focused
        {false, 0},                         // sent to the background
        {false, 0}, {true, 1},              // back: one offer
        {true, 1},  {false, 1}, {true, 2},  // and again on every return
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        // Only a change from unfocused to focused counts as a return: the reports at index 4 and 7
        // raise the total to 1 and then 2, while repeated reports of the same state leave it
        // alone.
        world.ReportFocus(steps[i].focus);
        EXPECT_EQ(ads.offers, steps[i].offers);
    }
    // The offers are made without a callback, so nothing in the manager waits for the ad to be
    // hidden.
    EXPECT_EQ(ads.withCallback, 0);
}

}  // namespace
}  // namespace Varnexa
