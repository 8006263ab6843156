// The fill model's checks: a model the simulated networks take gives times they can count.
#include "sdk/ads/ad_fill_model.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace sdk::ads {
namespace {

// Each case starts from a fresh default AdFill and changes a single field, so the text Problem()
// returns can only come from that field.
TEST(AdFillModel, RatesAndTimesOutsideTheirRangesAreProblems) {
    struct Case {
        const char* what;
        void (*change)(AdFill& m);
        const char* problem;  // a fragment; null: none
    };
    // The ends of the range are allowed: 3600 passes and 3600.5 does not. NaN needs its own cases
    // because every ordered comparison with it is false, so a check written as "below 0 or above
    // 3600" would let it through. The crossed case sets only the minimum to 3 and so relies on
    // reward's default maximum being lower.
    const Case cases[] = {
        {"the defaults", [](AdFill&) {}, nullptr},
        {"an hour to close", [](AdFill& m) { m.closeAfterSeconds = 3600; }, nullptr},
        {"longer than an hour", [](AdFill& m) { m.closeAfterSeconds = 3600.5; }, "0 to 3600 seconds"},
        {"a time an int cannot count", [](AdFill& m) { m.rewardAfterSeconds = 1e300; }, "0 to 3600 seconds"},
        {"a negative time", [](AdFill& m) { m.initLatency = -1; }, "0 to 3600 seconds"},
        {"not a number", [](AdFill& m) { m.initLatency = std::numeric_limits<double>::quiet_NaN(); },
         "0 to 3600 seconds"},
        {"a huge latency", [](AdFill& m) { m.inter.loadLatencyMax = 1e300; }, "inter: loadLatencyMin and"},
        {"a latency that is not a number",
         [](AdFill& m) { m.banner.loadLatencyMin = std::numeric_limits<double>::quiet_NaN(); },
         "banner: loadLatency"},
        {"minimum above maximum", [](AdFill& m) { m.reward.loadLatencyMin = 3; },
         "the minimum at most the maximum"},
        {"a rate above 1", [](AdFill& m) { m.app_open.fillRate = 1.5; }, "fillRate must be between 0 and 1"},
    };
    for (const Case& c : cases) {
        AdFill model;
        c.change(model);
        std::optional<std::string> problem = model.Problem();
        if (!c.problem) {
            EXPECT_FALSE(problem) << c.what << ": " << problem.value_or("");
        } else {
            // This has to be an ASSERT, since the next line dereferences the optional. A failure
            // here ends the whole test, leaving later cases unrun.
            ASSERT_TRUE(problem) << c.what;
            EXPECT_NE(problem->find(c.problem), std::string::npos) << c.what << ": " << *problem;
        }
    }
}

}  // namespace
}  // namespace sdk::ads
