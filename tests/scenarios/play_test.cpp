#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

// A player waits for the home list, taps the first weapon's row and fires once.
TEST(Play, TappingAWeaponRowOpensItsScreenAndATapOnThePlayAreaFiresIt) {
    TempDir dir;
    RunResult r = RunApp(dir.path(),
                         "wait 8\n"
                         "tap //Content/viper9\n"
                         "wait 1\n"
                         "tap 540,1170\n"
                         "wait 0.5\n"
                         "quit\n",
                         "--seed 3 --data-dir " + Quote((dir.path() / "data").string()));
    ASSERT_EQ(r.exitCode, 0) << r.errors;

    auto frameOf = [&](const std::string& event, const std::string& key, const std::string& value,
                       const std::string& key2 = "", const std::string& value2 = "") -> int64_t {
        for (const auto& e : r.Events(event)) {
            if (e.value(key, "") == value && (key2.empty() || e.value(key2, "") == value2)) return e["frame"];
        }
        return -1;
    };
    int64_t homeShown = frameOf("view", "name", "StartView", "phase", "shown");
    int64_t playSetup = frameOf("view", "name", "PlayView", "phase", "setup");
    int64_t playShown = frameOf("view", "name", "PlayView", "phase", "shown");
    int64_t homeHidden = frameOf("view", "name", "StartView", "phase", "hidden");
    int64_t levelStart = frameOf("topic", "name", "levelstart");
    ASSERT_GE(homeShown, 0) << "the home view never came up";
    ASSERT_GT(playSetup, homeShown) << "the tap on the row did not open the weapon screen";
    EXPECT_GT(playShown, playSetup);
    EXPECT_GE(homeHidden, playSetup);
    EXPECT_EQ(levelStart, playSetup) << "levelstart goes out with the switch";

    // The shot: the weapon's own clip on the weapon under the GameController, and OnFire.
    int64_t shot = frameOf("sound", "clip", "shot_viper9");
    ASSERT_GT(shot, playShown) << "no shot sound after the tap on the play area";
    std::string source;
    for (const auto& e : r.Events("sound")) {
        if (e["clip"] == "shot_viper9") source = e["source"];
    }
    EXPECT_EQ(source, "/GameController/viper9(Clone)");
    EXPECT_EQ(frameOf("topic", "name", "OnFire"), shot);
    // The flash setting is on by default: the torch strobes on and off.
    EXPECT_GE(r.Events("torch").size(), 2u);
}

// A burst tapped on the frame before the back key: the tap's first shot is heard and counted on
// the weapon's screen; the rest of the burst belongs to the showing that ended and never comes.
TEST(Play, ABurstTappedJustBeforeBackFiresItsFirstShot) {
    for (const char* backAfter : {"press //WeaponArea\nback\nrelease\n", "tap //WeaponArea\nback\n"}) {
        SCOPED_TRACE(backAfter);
        TempDir dir;
        RunResult r = RunApp(dir.path(),
                             "wait 8\n"
                             "tap //Content/viper9\n"
                             "wait 1\n"
                             "tap //ToggleBurst\n"
                             "wait 0.3\n" +
                                 std::string(backAfter) +
                                 "wait 2\n"
                                 "quit\n",
                             "--data-dir " + Quote((dir.path() / "data").string()));
        ASSERT_EQ(r.exitCode, 0) << r.errors;
        int64_t hidden = -1;
        for (const auto& e : r.Events("view")) {
            if (e["name"] == "PlayView" && e["phase"] == "hide") hidden = e["frame"];
        }
        ASSERT_GE(hidden, 0) << "back did not leave the weapon screen";
        std::vector<int64_t> shots, fired;
        for (const auto& e : r.Events("sound")) {
            if (e["clip"] == "shot_viper9") shots.push_back(e["frame"]);
        }
        for (const auto& e : r.Events("topic")) {
            if (e["name"] == "OnFire") fired.push_back(e["frame"]);
        }
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_LT(shots[0], hidden);
        EXPECT_EQ(fired, shots);
        EXPECT_GE(r.Events("haptic").size(), 1u);
        for (const auto& e : r.Events("log")) EXPECT_NE(e["level"], "warning") << e;
    }
}

// A second row tapped while the first weapon's screen fades in is not a second opening.
TEST(Play, OneTapOpensOneWeaponEvenWhileTheScreensCrossFade) {
    TempDir dir;
    RunResult r = RunApp(dir.path(),
                         "wait 8\n"
                         "tap //Content/viper9\n"
                         "frames 2\n"
                         "tap //Content/falcon45\n"  // the home list is still fading out
                         "wait 1\n"
                         "quit\n",
                         "--seed 3 --data-dir " + Quote((dir.path() / "data").string()));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    int levelStarts = 0;
    for (const auto& e : r.Events("topic")) levelStarts += e["name"] == "levelstart" ? 1 : 0;
    EXPECT_EQ(levelStarts, 1);
    std::vector<std::string> counted;
    for (const auto& e : r.Events("prefs")) {
        if (e["key"] == "NumberChangeGun") counted.push_back(e["value"].dump());
    }
    EXPECT_EQ(counted, (std::vector<std::string>{"1"}));
    int setups = 0;
    for (const auto& e : r.Events("view")) setups += e["name"] == "PlayView" && e["phase"] == "setup" ? 1 : 0;
    EXPECT_EQ(setups, 1);
}

}  // namespace
}  // namespace scenario
