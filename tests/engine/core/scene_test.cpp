/*
 * Covers scene loading, the random generator and the local calendar clock. The scene tests
 * register builder functions under names, load them and look for the resulting root objects frame
 * by frame. The random and calendar tests need no fixture: they call the functions directly, and
 * the LocalNow test makes a world for each case only to set its clock.
 */
#include <memory>
#include <tuple>

#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace engine {
namespace {

using testing::WorldTest;

// Reports its destruction through a pointer the test sets after adding it; left null, it counts
// nothing.
struct Counter : Component {
    int* destroyed = nullptr;

protected:
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

class SceneTest : public WorldTest {};

TEST_F(SceneTest, AsyncLoadReplacesScenesOverFramesAndKeepsSurvivors) {
    int destroyed = 0;
    world.RegisterScene("A", [&](World& w) {
        w.CreateObject("FromA").AddComponent<Counter>().destroyed = &destroyed;
        GameObject& keep = w.CreateObject("Keeper");
        w.CreateObject("KeeperChild", &keep);
        // Only the parent is marked; its child has to survive the load along with it.
        w.DontDestroyOnLoad(keep);
    });
    world.RegisterScene("B", [](World& w) { w.CreateObject("FromB"); });
    world.LoadScene("A");
    EXPECT_EQ(world.activeSceneName(), "A");

    std::shared_ptr<AsyncOperation> op = world.LoadSceneAsync("B");
    EXPECT_FALSE(op->isDone);
    Frames(1);
    EXPECT_FALSE(op->isDone);  // loads over frames, never inside the call or the next frame
    EXPECT_NE(FindByName("FromA"), nullptr);
    // The swap comes with the second frame: the old scene's objects go, the new one's appear and
    // isDone turns true, all within it.
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(world.activeSceneName(), "B");
    EXPECT_EQ(FindByName("FromA"), nullptr);
    EXPECT_EQ(destroyed, 1);
    ASSERT_NE(FindByName("Keeper"), nullptr);
    EXPECT_NE(FindByName("Keeper")->FindChild("KeeperChild"), nullptr);
    EXPECT_NE(FindByName("FromB"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndTheLoadNeverCompletes) {
    std::shared_ptr<AsyncOperation> op = world.LoadSceneAsync("Nope");
    // A known scene is done after two frames, so five show that this operation stays undone; code
    // that waits on isDone alone would wait for ever.
    Frames(5);
    EXPECT_FALSE(op->isDone);
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 10));
    Random::InitState(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 10), first[static_cast<size_t>(i)]);
    for (int i = 0; i < 1000; ++i) {
        // The integer range leaves out its upper end, so -3 to 2 can come up, while the float
        // range below may return either end.
        int n = Random::Range(-3, 3);
        EXPECT_GE(n, -3);
        EXPECT_LT(n, 3);
        float f = Random::Range(0.5f, 1.5f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 1.5f);
    }
    // An empty integer range gives its lower bound, although the upper end is otherwise left out.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

// Tuples compare element by element, so a date matches only when all six fields do.
std::tuple<int, int, int, int, int, int> Fields(const LocalDateTime& t) {
    return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

TEST(LocalClockTest, AddSecondsCrossesDaysMonthsAndYears) {
    struct Case {
        LocalDateTime start;
        int64_t seconds;
        LocalDateTime expected;
    };
    // The cases carry over a year's end, into a leap day, and backwards from 1 March to 28
    // February of a common year.
    const Case cases[] = {
        {{2026, 12, 23, 14, 5, 0}, 3600, {2026, 12, 23, 15, 5, 0}},
        {{2026, 12, 31, 23, 59, 30}, 45, {2027, 1, 1, 0, 0, 15}},
        {{2028, 2, 28, 12, 0, 0}, 86400, {2028, 2, 29, 12, 0, 0}},
        {{2026, 3, 1, 0, 0, 0}, -1, {2026, 2, 28, 23, 59, 59}},
    };
    for (const auto& c : cases) {
        LocalDateTime t = AddSeconds(c.start, c.seconds);
        EXPECT_EQ(Fields(t), Fields(c.expected));
    }
}

// The local clock runs on from its start, and stops at the last second a date can be written for.
TEST(LocalClockTest, LocalNowStopsAtTheCalendarsLastSecond) {
    // In the cases below, 61.9 s shows as 61, so the fraction is dropped and not rounded. From
    // 23:59:00, 59 s lands exactly on this last second and 60 s is held there. 1e300 fits no
    // 64-bit integer, so the limit has to hold for that too.
    const LocalDateTime last{9999, 12, 31, 23, 59, 59};
    // (start, real seconds since, what the clock shows)
    const std::tuple<LocalDateTime, double, LocalDateTime> cases[] = {
        {{2026, 12, 23, 14, 5, 0}, 61.9, {2026, 12, 23, 14, 6, 1}},
        {{9999, 12, 31, 23, 59, 0}, 59, last},
        {{9999, 12, 31, 23, 59, 0}, 60, last},
        {{9999, 12, 31, 23, 0, 0}, 86400 * 400.0, last},
        {last, 1e300, last},
    };
    for (const auto& [start, elapsed, shown] : cases) {
        // LocalNow takes no clock and reads that of the current world, so the elapsed time can be
        // set directly without stepping.
        World world;
        world.clock().localStart = start;
        world.clock().realtimeSinceStartup = elapsed;
        EXPECT_EQ(Fields(Time::LocalNow()), Fields(shown)) << elapsed;
    }
}

}  // namespace
}  // namespace engine
