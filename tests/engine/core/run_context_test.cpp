// A run's objects are made on first use, one of each type (from the run's setup when they take
// one), and go with their world, the newest first; a world made inside another has its own.
#include "engine/core/run_context.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.hpp"

namespace engine {
namespace {

std::vector<std::string> destroyed;

struct First {
    int value = 0;
    ~First() { destroyed.push_back("first"); }
};
struct Second {
    ~Second() { destroyed.push_back("second"); }
};

TEST(RunContext, OneObjectOfEachTypeMadeOnFirstUseAndDestroyedWithItsWorldNewestFirst) {
    destroyed.clear();
    EXPECT_EQ(RunContext::Current(), nullptr);
    {
        World outer;
        ASSERT_EQ(RunContext::Current(), &outer.context());
        RunContext::Current()->Get<First>().value = 7;
        RunContext::Current()->Get<Second>();
        EXPECT_EQ(&outer.context().Get<First>(), &outer.context().Get<First>());
        {
            World inner;
            EXPECT_EQ(RunContext::Current()->Get<First>().value, 0) << "the outer world's object";
        }
        EXPECT_EQ(destroyed, std::vector<std::string>{"first"});
        EXPECT_EQ(RunContext::Current()->Get<First>().value, 7);
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{"first", "second", "first"}));
    EXPECT_EQ(RunContext::Current(), nullptr);
}

struct Seeded {
    explicit Seeded(const RunSetup& setup) : seed(setup.seed) {}
    uint64_t seed;
};

TEST(RunContext, AnObjectThatTakesTheSetupIsMadeFromItsRunsAndWithoutAWorldFromTheDefault) {
    EXPECT_EQ(RunState<Seeded>().seed, 0u) << "no world: the process's, from a default setup";
    {
        World world(RunSetup().WithSeed(41));
        EXPECT_EQ(RunState<Seeded>().seed, 41u);
        EXPECT_EQ(world.context().setup().seed, 41u);
        {
            World inner(RunSetup().WithSeed(5));
            EXPECT_EQ(RunState<Seeded>().seed, 5u);
        }
        EXPECT_EQ(RunState<Seeded>().seed, 41u);
    }
    RunState<Seeded>().seed = 9;
    EXPECT_EQ(RunState<Seeded>().seed, 9u) << "the process's stays between calls";
}

// Asks its run for a First while the run is being taken down, after the run's First is gone.
struct AsksOnItsWayOut {
    ~AsksOnItsWayOut() { asked = run->Get<First>().value; }
    RunContext* run = nullptr;
    static inline int asked = -1;
};

TEST(RunContext, AnObjectGoneIsNeverAnsweredAgainNorIsOneOfAnEarlierRun) {
    for (int run = 0; run < 3; ++run) {
        World world;
        EXPECT_EQ(RunState<First>().value, 0) << "run " << run << " starts with its own";
        RunState<First>().value = 10 + run;
        EXPECT_EQ(RunState<First>().value, 10 + run);
    }
    {
        World world;
        RunState<AsksOnItsWayOut>().run = &world.context();
        RunState<First>().value = 3;  // made later, so destroyed first
    }
    EXPECT_EQ(AsksOnItsWayOut::asked, 0) << "a fresh First, not the one destroyed";
}

}  // namespace
}  // namespace engine
