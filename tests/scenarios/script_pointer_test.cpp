// The pointer commands as a player writes them: a drag on the home list, taps on widgets and on
// scene objects, and targets the player could not touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

class ScriptPointer : public ::testing::Test {
protected:
    TempDir dir;
    RunResult Run(const std::string& script) {
        return RunApp(dir.path(), script, "--data-dir " + Quote((dir.path() / "data").string()));
    }
    // The time bomb's row sits below the first screenful of the home list.
    static constexpr const char* kHome = "wait 6.5\n";
};

// Each pointer command has its own frame, so press, moves and release on consecutive lines drag
// the list far enough that the time bomb's row comes into view and opens.
TEST_F(ScriptPointer, PressMovesAndReleaseOnConsecutiveLinesDragTheList) {
    RunResult r = Run(std::string(kHome) +
                      "press 540,800\n"
                      "move 540,850\n"  // past the drag threshold: the drag starts here
                      "move 540,1850\n"
                      "release\n"
                      "wait 1\n"
                      "tap //Content/timebomb\n"
                      "wait 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    auto pointer = r.Events("pointer");
    ASSERT_GE(pointer.size(), 4u);
    const std::vector<std::string> phases{"down", "move", "move", "up"};
    for (size_t i = 0; i < phases.size(); ++i) {
        EXPECT_EQ(pointer[i]["phase"], phases[i]) << i;
        EXPECT_EQ(pointer[i]["frame"].get<int>(), pointer[0]["frame"].get<int>() + static_cast<int>(i)) << i;
    }
    bool opened = false;
    for (const auto& topic : r.Events("topic")) opened |= topic["name"] == "levelstart";
    EXPECT_TRUE(opened) << "the time bomb's row was tapped";
    bool bombShown = false;
    for (const auto& view : r.Events("view"))
        bombShown |= view["name"] == "PlayView" && view["phase"] == "shown";
    EXPECT_TRUE(bombShown);
}

// `drag FROM TO SECONDS` does the same in one line, a move a frame; a scene object (the time
// bomb's "Increase") is tapped where the main camera shows it.
TEST_F(ScriptPointer, DragScrollsTheListAndASceneObjectIsTappedThroughTheCamera) {
    RunResult r = Run(std::string(kHome) +
                      "drag 540,800 540,1800 0.3\n"
                      "wait 1\n"
                      "tap //Content/timebomb\n"
                      "wait 1.5\n"
                      "dump //TxtTime\n"
                      "tap //Increase\n"
                      "wait 0.2\n"
                      "dump //TxtTime\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    auto pointer = r.Events("pointer");
    ASSERT_GE(pointer.size(), 20u);
    EXPECT_EQ(pointer[0]["phase"], "down");
    for (size_t i = 1; i <= 18; ++i) EXPECT_EQ(pointer[i]["phase"], "move") << i;
    EXPECT_EQ(pointer[18]["y"], 1800);
    EXPECT_EQ(pointer[19]["phase"], "up");
    EXPECT_EQ(pointer[19]["frame"].get<int>(), pointer[0]["frame"].get<int>() + 19);
    auto dump = r.Events("dump");
    ASSERT_EQ(dump.size(), 2u);
    EXPECT_EQ(dump[0]["text"], "00:05");
    EXPECT_EQ(dump[1]["text"], "00:06");
}

// A target the player could not touch is bad input naming it, not a press outside the screen.
TEST_F(ScriptPointer, ATargetOffTheScreenOrOutOfViewIsBadInputNamingIt) {
    struct Case {
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {std::string(kHome) + "tap //Content/timebomb\n",
         "script.txt:2: target '//Content/timebomb' is out of view, outside "
         "/Canvas/Views/StartView(Clone)/SafeArea/ScrollView/Viewport"},
        {"tap 1081,100\n",
         "script.txt:1: target '1081,100' is off the screen, at 1081,100 of a 1080x2340 screen"},
        {"press -1,100\n", "target '-1,100' is off the screen"},
        {"move 10,2341\n", "target '10,2341' is off the screen"},
        {"drag 10,10 10,3000 0.5\n", "target '10,3000' is off the screen"},
    };
    for (const Case& c : cases) {
        RunResult r = Run(c.script);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.errors.find(c.message), std::string::npos)
            << "expected '" << c.message << "' in: " << r.errors;
        EXPECT_TRUE(r.Events("pointer").empty()) << c.script;
    }
}

}  // namespace
}  // namespace scenario
