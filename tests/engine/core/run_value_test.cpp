// A static field of which every run keeps its own value.
#include "engine/core/run_value.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/core/world.hpp"

namespace engine {
namespace {

// The initial value given here is what each run starts from, an empty optional or 3, whatever
// another run has assigned.
struct Flags {
    static inline RunValue<std::optional<bool>> initialised;
    static inline RunValue<int> count{3};
};

TEST(RunValue, EachRunStartsFromTheInitialValueAndTheOuterRunsIsBackWhenAnInnerEnds) {
    World outer;
    EXPECT_FALSE(Flags::initialised->has_value());
    EXPECT_EQ(Flags::count, 3);
    Flags::initialised = true;
    Flags::count = 4;
    {
        World inner;
        EXPECT_FALSE(Flags::initialised->has_value()) << "the inner run's own";
        EXPECT_EQ(Flags::count, 3);
        Flags::count = 8;
    }
    // The inner run's 8 went with it; the outer run reads its own 4 again.
    EXPECT_EQ(Flags::initialised, true);
    EXPECT_EQ(Flags::count, 4);
}

TEST(RunValue, ACallbackSetInOneRunIsGoneInTheNext) {
    int calls = 0;
    // The static outlives both worlds, so an empty hook in the second shows that the value belongs
    // to the run and not to the variable.
    static RunValue<std::function<void()>> hook;
    {
        World first;
        hook = [&] { ++calls; };
        if (const auto& call = hook.get()) call();
    }
    World second;
    EXPECT_FALSE(hook.get());
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine
