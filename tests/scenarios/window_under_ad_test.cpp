// The window's own input paths played under full-screen ads at the networks' default fill: clicks
// (some overtaking a frame being drawn), the back key and shakes reach nothing beneath a rewarded
// ad or an interstitial, and once each is closed the game answers each of them once
// (tests/scenarios/window_under_ad.py says what it plays).
#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/window_script_run.hpp"

namespace scenario {
namespace {

TEST(WindowUnderAd, ClicksBackKeyAndShakesReachNothingBeneathAndWorkOnceItCloses) {
    SKIP_WITHOUT_XVFB();
    CommandRun run =
        RunWindowScript("python3 tests/scenarios/window_under_ad.py " + Quote(VT_APP_BINARY), 240);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : {"window under ads: rewarded ad: ", "window under ads: interstitial: ",
                             "window under ads: a press held while the rewarded ad closed fired nothing"}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << "no line '" << line << "' in:\n" << run.output;
    }
}

}  // namespace
}  // namespace scenario
