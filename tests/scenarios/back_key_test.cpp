// The desktop's conventions, as a player at a computer uses them: the mouse wheel scrolls the
// weapon list, and Escape (the phone's back key) closes the dialog that is up or leaves the weapon
// screen, as their buttons would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

std::vector<std::string> Phases(const RunResult& r, const std::string& event, const std::string& name) {
    std::vector<std::string> phases;
    for (const auto& e : r.Events(event)) {
        if (e["name"] == name) phases.push_back(e["phase"]);
    }
    return phases;
}

TEST(BackKey, EscapeClosesTheDialogThatIsUpThenLeavesTheWeaponScreenButNotTheHomeList) {
    TempDir dir;
    RunResult r = RunApp(dir.path(),
                         "wait 7\n"
                         "back\n"  // on the home list: nothing to close or leave
                         "wait 0.5\n"
                         "tap //Content/viper9\n"
                         "wait 1\n"
                         "tap //PlayView(Clone)/SafeArea/BtnSetting\n"
                         "wait 1\n"
                         "back\n"
                         "wait 1\n"
                         "back\n"
                         "wait 1\n"
                         "quit\n",
                         "--data-dir " + Quote((dir.path() / "data").string()));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(Phases(r, "dialog", "DialogSetting"),
              (std::vector<std::string>{"setup", "show", "shown", "hide", "hidden"}));
    // The first back closed the dialog only; the second left the weapon screen for the home list.
    EXPECT_EQ(Phases(r, "view", "PlayView"),
              (std::vector<std::string>{"setup", "show", "shown", "hide", "hidden"}));
    auto starts = Phases(r, "view", "StartView");
    EXPECT_EQ(std::count(starts.begin(), starts.end(), "shown"), 2) << "back on the home list again";
}

TEST(BackKey, TheMouseWheelScrollsTheWeaponListWithinItsEnds) {
    // The eleventh row is below the screen until the list is scrolled: a tap on it is refused.
    TempDir dir;
    std::string options = "--data-dir " + Quote((dir.path() / "data").string());
    RunResult unscrolled = RunApp(dir.path(), "wait 7\ntap //Content/frag\nquit\n", options);
    EXPECT_EQ(unscrolled.exitCode, 2) << "the row should start out of view";

    RunResult r = RunApp(dir.path(),
                         "wait 7\n"
                         "wheel //ScrollView -12\n"  // down the list
                         "wait 0.5\n"
                         "tap //Content/frag\n"
                         "wait 1\n"
                         "back\n"
                         "wait 1\n"
                         "wheel //ScrollView 100\n"  // far past the top: it stops there
                         "wait 0.5\n"
                         "tap //Content/viper9\n"
                         "wait 1\n"
                         "quit\n",
                         options);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    std::vector<std::string> opened;
    for (const auto& e : r.Events("topic")) {
        if (e["name"] == "levelstart") opened.push_back("opened");
    }
    EXPECT_EQ(opened.size(), 2u) << "both rows were reached by the wheel and opened";
    auto phases = Phases(r, "view", "PlayView");
    EXPECT_EQ(std::count(phases.begin(), phases.end(), "shown"), 2);
}

}  // namespace
}  // namespace scenario
