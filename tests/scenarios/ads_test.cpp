// Advertising as a player meets it, through the app and its trace: rewarded unlocks of a locked
// weapon, the gift offer's ad, an interstitial before a weapon, the banner, touches while an ad is
// up, and the script commands that play the ad networks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

class Ads : public ::testing::Test {
protected:
    TempDir dir;
    std::string Options(const std::string& fill = "all") const {
        return "--seed 5 --ads-fill " + fill + " --data-dir " + Quote((dir.path() / "data").string());
    }
    // `ad` events matching every given field, in order.
    static std::vector<nlohmann::json> Ad(const RunResult& r, const nlohmann::json& match) {
        std::vector<nlohmann::json> out;
        for (const auto& e : r.Events("ad")) {
            bool all = true;
            for (auto& [k, v] : match.items()) all = all && e.contains(k) && e[k] == v;
            if (all) out.push_back(e);
        }
        return out;
    }
    static std::vector<nlohmann::json> Views(const RunResult& r, const std::string& name,
                                             const std::string& phase) {
        std::vector<nlohmann::json> out;
        for (const auto& e : r.Events("view")) {
            if (e["name"] == name && e["phase"] == phase) out.push_back(e);
        }
        return out;
    }
    static bool Stored(const RunResult& r, const std::string& text) {
        for (const auto& e : r.Events("prefs")) {
            if (e["key"] == "DataPlayer" && e["value"].is_string() &&
                e["value"].get<std::string>().find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

// No app-open ad at launch, so the home view comes up at 5.5 s with nothing over it.
constexpr const char* kHome =
    "ads fill app_open no\n"
    "wait 6.5\n";

TEST_F(Ads, ALockedWeaponUnlocksThroughARewardedAdAndStaysUnlockedNextRun) {
    RunResult first = RunApp(dir.path(),
                             std::string(kHome) +
                                 "tap //Content/wasp\n"
                                 "wait 0.5\n"
                                 "screenshot " +
                                 (dir.path() / "reward.png").string() +
                                 "\n"
                                 "wait 10\n"
                                 "ads close\n"
                                 "wait 1\n"
                                 "quit\n",
                             Options());
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ASSERT_EQ(Ad(first, {{"format", "reward"}, {"phase", "displayed"}}).size(), 1u);
    auto reward = Ad(first, {{"format", "reward"}, {"phase", "reward"}});
    ASSERT_EQ(reward.size(), 1u);
    // The weapon screen opens when the reward is earned, under the ad, and the unlock is stored.
    auto play = Views(first, "PlayView", "setup");
    ASSERT_EQ(play.size(), 1u);
    EXPECT_EQ(play[0]["frame"], reward[0]["frame"]);
    EXPECT_TRUE(Stored(first, "6_Wasp PDW"));
    EXPECT_EQ(Ad(first, {{"format", "reward"}, {"phase", "hidden"}}).size(), 1u);

    // The next run opens it straight away: no rewarded ad is shown for it.
    RunResult second = RunApp(dir.path(),
                              "ads fill inter no\n" + std::string(kHome) +
                                  "tap //Content/wasp\n"
                                  "wait 1\n"
                                  "quit\n",
                              Options());
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_TRUE(Ad(second, {{"format", "reward"}, {"phase", "show"}}).empty());
    EXPECT_EQ(Views(second, "PlayView", "setup").size(), 1u);
}

TEST_F(Ads, ClosingTheRewardedAdEarlyLeavesTheWeaponLocked) {
    RunResult r = RunApp(dir.path(),
                         std::string(kHome) +
                             "tap //Content/wasp\n"
                             "wait 4\n"
                             "ads close\n"
                             "wait 8\n"
                             "quit\n",
                         Options());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(Ad(r, {{"format", "reward"}, {"phase", "hidden"}}).size(), 1u);
    EXPECT_TRUE(Ad(r, {{"format", "reward"}, {"phase", "reward"}}).empty());
    EXPECT_TRUE(Views(r, "PlayView", "setup").empty());
    EXPECT_FALSE(Stored(r, "Wasp PDW"));
}

TEST_F(Ads, AnInterstitialComesBeforeTheWeaponScreenWhichFollowsWhenItIsClosed) {
    RunResult r = RunApp(dir.path(),
                         std::string(kHome) +
                             "tap //Content/viper9\n"
                             "wait 1\n"
                             "screenshot " +
                             (dir.path() / "inter.png").string() +
                             "\n"
                             // A touch while the ad is up reaches the ad, not the app below.
                             "tap 540,1000\n"
                             "wait 3\n"
                             "tap //AdCanvas/FullScreenAd/Close\n"
                             "wait 1\n"
                             "tap 540,1000\n"
                             "wait 0.5\n"
                             "quit\n",
                         Options());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    auto displayed = Ad(r, {{"format", "inter"}, {"phase", "displayed"}});
    auto hidden = Ad(r, {{"format", "inter"}, {"phase", "hidden"}});
    ASSERT_EQ(displayed.size(), 1u);
    ASSERT_EQ(hidden.size(), 1u);
    auto play = Views(r, "PlayView", "setup");
    ASSERT_EQ(play.size(), 1u);
    EXPECT_EQ(play[0]["frame"], hidden[0]["frame"]);
    EXPECT_EQ(Ad(r, {{"format", "inter"}, {"phase", "revenue"}, {"currency", "USD"}}).size(), 1u);
    // Only the tap after the close fires the weapon.
    int shots = 0;
    for (const auto& e : r.Events("sound"))
        shots += e["frame"].get<int>() > hidden[0]["frame"].get<int>() ? 1 : 0;
    EXPECT_GE(shots, 1);
    for (const auto& e : r.Events("sound")) {
        EXPECT_FALSE(e["frame"].get<int>() > displayed[0]["frame"].get<int>() &&
                     e["frame"].get<int>() < hidden[0]["frame"].get<int>())
            << e;
    }
}

TEST_F(Ads, BadAdCommandsStopTheRunWithExitCodeTwoNamingTheLine) {
    struct Case {
        const char* line;
        const char* problem;
    };
    for (const Case& c :
         {Case{"ads fill video yes", "unknown ad format 'video'"}, Case{"ads fill inter maybe", "yes or no"},
          Case{"ads fail-display", "usage"}, Case{"ads open", "fill, fail-display or close"},
          Case{"consent granted", "unknown consent status 'granted'"},
          Case{"network wifi", "online or offline"}}) {
        SCOPED_TRACE(c.line);
        RunResult r = RunApp(dir.path(), std::string("wait 0.1\n") + c.line + "\n", Options());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.errors.find("script.txt:2:"), std::string::npos) << r.errors;
        EXPECT_NE(r.errors.find(c.problem), std::string::npos) << r.errors;
    }
    RunResult closing = RunApp(dir.path(), "wait 0.1\nads close\n", Options());
    EXPECT_EQ(closing.exitCode, 2);
    EXPECT_NE(closing.errors.find("no ad is on screen"), std::string::npos) << closing.errors;
}

TEST_F(Ads, TheBuiltInDemoPlaysThroughItsAppOpenAdWithTheDefaultFill) {
    // The demo as ./run plays it (seed 0, the fill model), its screenshots left out.
    std::ifstream file(VT_SOURCE_DIR "/app/demo.script");
    std::string script;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("screenshot", 0) != 0) script += line + "\n";
    }
    ASSERT_FALSE(script.empty());
    RunResult r = RunApp(dir.path(), script,
                         "--seed 0 --ads-fill default --data-dir " + Quote((dir.path() / "data").string()));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(Ad(r, {{"format", "app_open"}, {"phase", "hidden"}}).size(), 1u);
    EXPECT_EQ(Views(r, "PlayView", "setup").size(), 1u);
}

}  // namespace
}  // namespace scenario
