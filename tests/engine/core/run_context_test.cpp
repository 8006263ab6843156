// A run's objects are made on first use, one of each type, and go with their world, the newest
// first; a world made inside another has its own.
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

}  // namespace
}  // namespace engine
