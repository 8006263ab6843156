// A facade pointed at an object by a scope points back at what it had when the scope ends, in
// the order the scopes were made, and a scope moved elsewhere lets go only once.
#include "engine/core/use_scope.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "engine/prefs/prefs.hpp"
#include "engine/trace/trace.hpp"

namespace engine {
namespace {

TEST(UseScope, NestedScopesUnwindToWhatEachFoundAndAMovedScopeLetsGoOnce) {
    int outer = 1, inner = 2;
    int* slot = nullptr;
    {
        UseScope<int> a(slot, &outer);
        EXPECT_EQ(slot, &outer);
        std::optional<UseScope<int>> held;
        {
            UseScope<int> b(slot, &inner);
            EXPECT_EQ(slot, &inner);
            held.emplace(std::move(b));
        }  // the moved-from scope ends here and changes nothing
        EXPECT_EQ(slot, &inner);
        held.reset();
        EXPECT_EQ(slot, &outer);
    }
    EXPECT_EQ(slot, nullptr);
}

TEST(UseScope, PrefsAndTraceGoBackToWhatTheyUsedWhenTheRunEnds) {
    PrefsStore memory = PrefsStore::MemoryOnly();
    PrefsStore& fallback = Prefs::Store();
    std::ostringstream lines;
    {
        auto prefsInUse = Prefs::Use(&memory);
        auto traceInUse = Trace::Use(&lines);
        EXPECT_EQ(&Prefs::Store(), &memory);
        EXPECT_TRUE(Trace::On());
        Trace::Event("probe");
    }
    EXPECT_EQ(&Prefs::Store(), &fallback);
    EXPECT_FALSE(Trace::On());
    EXPECT_NE(lines.str().find("\"probe\""), std::string::npos);
}

}  // namespace
}  // namespace engine
