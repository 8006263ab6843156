// Advertising as a player meets it, through the app and its trace: rewarded unlocks of a locked
// weapon, the gift offer's ad, an interstitial before a weapon, the banner, touches while an ad is
// up, and the script commands that play the ad networks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

// Runs the whole app on a script and judges it only by the trace, the stored prefs and the exit
// code. Waits in a script place each tap before, during or after an ad, and the tests then compare
// the frame numbers of events to prove their order. gtest builds a new fixture for each test, so
// tests share no data, while runs inside one test use the same data directory and so see what the
// earlier run stored.
class Ads : public ::testing::Test {
protected:
    TempDir dir;
    // The fill goes into the command line unchecked, which lets a test pass a bad word on purpose.
    // There is no trailing space, so a caller that appends an option must start it with one.
    std::string Options(const std::string& fill = "all") const {
        return "--seed 5 --ads-fill " + fill + " --data-dir " + Quote((dir.path() / "data").string());
    }
    // `ad` events matching every given field, in order.
    static std::vector<nlohmann::json> Ad(const RunResult& r, const nlohmann::json& match) {
        return r.Events("ad", match);
    }
    // Matches stay in trace order, so back() on the result is the latest one.
    static std::vector<nlohmann::json> Views(const RunResult& r, const std::string& name,
                                             const std::string& phase) {
        std::vector<nlohmann::json> out;
        for (const auto& e : r.Events("view")) {
            if (e["name"] == name && e["phase"] == phase) out.push_back(e);
        }
        return out;
    }
    // True if some write of DataPlayer during the run held the text, even if a later write dropped
    // it. It tells that a value was stored at some point, not that it is the final state.
    static bool Stored(const RunResult& r, const std::string& text) {
        for (const auto& e : r.Events("prefs")) {
            // The type check must come before the get, because nlohmann's get<std::string> throws
            // on a value that is not a string.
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
    // The ad is closed 10.5 s after the tap (0.5 + 10), late enough for the reward. Shortening the
    // waits towards the 4 s of the early-close test would lose it.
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
    // A fatal check, because reward[0] is read below and would be out of range on an empty list.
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
    // The ad is closed at 4 s, too early to earn anything. The 8 s after it carry the run to 12 s,
    // past the 10.5 s at which the unlocking test closes its ad, so a reward that still arrived
    // late would be in the trace.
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
    // Searches for the bare name without the number in front, so an entry stored under a different
    // prefix is caught as well.
    EXPECT_FALSE(Stored(r, "Wasp PDW"));
}

TEST_F(Ads, AnInterstitialComesBeforeTheWeaponScreenWhichFollowsWhenItIsClosed) {
    // The same point is tapped twice, once with the ad up and once after its close button was
    // pressed, so the ad is what makes the difference between a silent tap and a shot.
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
    // Equal frames tie the weapon screen to the closing of the ad: one opened beneath the ad would
    // have an earlier frame, one opened by a later timer a later frame.
    EXPECT_EQ(play[0]["frame"], hidden[0]["frame"]);
    EXPECT_EQ(Ad(r, {{"format", "inter"}, {"phase", "revenue"}, {"currency", "USD"}}).size(), 1u);
    // Only the tap after the close fires the weapon.
    int shots = 0;
    // Sounds stand in for shots, and one shot need not be exactly one sound, so the check asks for
    // at least one.
    for (const auto& e : r.Events("sound"))
        shots += e["frame"].get<int>() > hidden[0]["frame"].get<int>() ? 1 : 0;
    EXPECT_GE(shots, 1);
    for (const auto& e : r.Events("sound")) {
        // Both ends are open, so sounds on the very frames where the ad appears or goes are
        // allowed. With the ad displayed at frame 400 and hidden at 640, a sound on any frame from
        // 401 to 639 fails.
        EXPECT_FALSE(e["frame"].get<int>() > displayed[0]["frame"].get<int>() &&
                     e["frame"].get<int>() < hidden[0]["frame"].get<int>())
            << e;
    }
}

TEST_F(Ads, ALockedSkinUnlocksThroughARewardedAdAndTouchesOnTheAdNeverFireTheWeapon) {
    // Both a quick tap and a press held for 1 s land on the ad, since a weapon could react to
    // either. The waits from the skin tap to the close add up to 11 s (0.5 + 0.5 + 1 + 9), enough
    // for the reward.
    RunResult r = RunApp(dir.path(),
                         "ads fill inter no\n" + std::string(kHome) +
                             "tap //Content/viper9\n"
                             "wait 1.5\n"
                             "tap //SkinDock/Options/Skin#1\n"
                             "wait 0.5\n"
                             "tap 540,1170\n"  // the play area, under the ad
                             "wait 0.5\n"
                             "press 540,1170\n"
                             "wait 1\n"
                             "release\n"
                             "wait 9\n"
                             "ads close\n"
                             "wait 0.5\n"
                             "tap 540,1170\n"
                             "wait 0.5\n"
                             "quit\n",
                         Options());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    auto displayed = Ad(r, {{"format", "reward"}, {"phase", "displayed"}});
    auto hidden = Ad(r, {{"format", "reward"}, {"phase", "hidden"}});
    ASSERT_EQ(displayed.size(), 1u);
    ASSERT_EQ(hidden.size(), 1u);
    ASSERT_EQ(Ad(r, {{"format", "reward"}, {"phase", "reward"}}).size(), 1u);
    // The stored value is compared as the string "1"; a JSON number 1 would not match.
    bool stored = false;
    for (const auto& e : r.Events("prefs"))
        stored = stored || (e["key"] == "viper9_skin1" && e["value"] == "1");
    EXPECT_TRUE(stored);
    int during = 0, after = 0;
    for (const auto& e : r.Events("sound")) {
        int frame = e["frame"];
        // The hidden frame belongs to the ad's time and only later frames count as after, so no
        // sound is counted twice. With the ad hidden at frame 960, a sound at 960 is during and
        // one at 961 is after. A sound from the skin tap itself, up to the displayed frame, is in
        // neither.
        during += frame > displayed[0]["frame"].get<int>() && frame <= hidden[0]["frame"].get<int>() ? 1 : 0;
        after += frame > hidden[0]["frame"].get<int>() ? 1 : 0;
    }
    EXPECT_EQ(during, 0);
    EXPECT_GE(after, 1);  // the same tap fires once the ad is gone
}

TEST_F(Ads, TheGiftOffersRewardedInterstitialUnlocksAndOpensItsWeapon) {
    // The fourth showing of the home view offers a locked weapon; the weapon screen shown on the way
    // starts the second network.
    std::string script = "ads fill inter no\n" + std::string(kHome);
    // Start-up shows the home view once and each pass returns to it once more, 1 + 3 = 4 showings.
    // The 1.5 s waits let each screen change finish before the next tap looks for its target, and
    // with interstitials refused no ad blocks the loop.
    for (int i = 0; i < 3; ++i) script += "tap //Content/viper9\nwait 1.5\ntap //BtnBack\nwait 1.5\n";
    // The offer counts down before its ad goes up, so 6 s pass before the screenshot. The next 10
    // s let the reward be earned before the close.
    script +=
        "wait 6\n"
        "screenshot " +
        (dir.path() / "reward_inter.png").string() +
        "\n"
        "wait 10\n"
        "ads close\n"
        "wait 1\n"
        "quit\n";
    RunResult r = RunApp(dir.path(), script, Options());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(Ad(r, {{"sdk", "admob"}, {"phase", "init"}}).size(), 1u);  // once, for three showings
    bool offered = false;
    for (const auto& e : r.Events("dialog"))
        offered = offered || (e["name"] == "DialogGiftWeapon" && e["phase"] == "show");
    ASSERT_TRUE(offered);
    auto reward = Ad(r, {{"format", "reward_inter"}, {"phase", "reward"}});
    ASSERT_EQ(reward.size(), 1u);
    auto paid = Ad(r, {{"format", "reward_inter"}, {"phase", "revenue"}});
    ASSERT_EQ(paid.size(), 1u);
    // Adding 0.5 before the cast rounds to the nearest micro instead of cutting off. A value of
    // 0.0123 times 1e6 may come out just under 12300 in floating point, and a bare cast would then
    // give 12299.
    EXPECT_EQ(paid[0]["micros"].get<int64_t>(),
              static_cast<int64_t>(paid[0]["value"].get<double>() * 1e6 + 0.5));
    // The offered weapon opens unlocked as the reward comes.
    auto play = Views(r, "PlayView", "setup");
    // Three setups come from the visits in the loop and the fourth from the gift, which is why
    // back() is the offered weapon.
    ASSERT_EQ(play.size(), 4u);
    EXPECT_EQ(play.back()["frame"], reward[0]["frame"]);
    bool unlocked = false;
    // The searched text ends with the quote that opens a first entry, so an empty list, written as
    // [], does not match.
    for (const auto& e : r.Events("prefs"))
        unlocked = unlocked || (e["key"] == "DataPlayer" &&
                                e["value"].get<std::string>().find("\"activeGun\":[\"") != std::string::npos);
    EXPECT_TRUE(unlocked);
}

TEST_F(Ads, TheBannerShowsAtTheBottomOfATallScreenAndTheCollapsibleOneCollapses) {
    // Banner type "max" (the default): the mediation banner, once created, on a 1080 x 2340 screen.
    RunResult max = RunApp(dir.path(),
                           std::string(kHome) + "screenshot " + (dir.path() / "banner.png").string() +
                               "\ntap //AdCanvas/Banner/Strip\nquit\n",
                           Options());
    ASSERT_EQ(max.exitCode, 0) << max.errors;
    ASSERT_EQ(Ad(max, {{"sdk", "max"}, {"format", "banner"}, {"phase", "displayed"}}).size(), 1u);
    auto taps = max.Events("pointer");
    ASSERT_FALSE(taps.empty());
    // Pointer y is measured up from the bottom edge, so a small value means low on the screen. The
    // strip tap is the last touch in the script, which makes back() its event.
    EXPECT_LT(taps.back()["y"].get<double>(), 200);  // the strip's middle, at the bottom edge
    EXPECT_TRUE(Ad(max, {{"sdk", "admob"}, {"format", "banner"}}).empty());

    // Remote config turns the banner type to another network: from the next run the second
    // network makes the collapsible banner once the weapon screen has started it.
    std::ofstream(dir.path() / "served.json") << R"({"banner_type":"admob"})";
    std::string remote = " --remote-config " + Quote("file://" + (dir.path() / "served.json").string());
    // This run is there only to fetch the served file and store it. The run after it gets no
    // remote option, so its banner type can only come from the shared data directory.
    ASSERT_EQ(RunApp(dir.path(), std::string(kHome) + "wait 2\nquit\n", Options() + remote).exitCode, 0);
    RunResult admob = RunApp(dir.path(),
                             "ads fill inter no\n" + std::string(kHome) +
                                 "tap //Content/viper9\n"
                                 "wait 2\n"
                                 "screenshot " +
                                 (dir.path() / "collapsible.png").string() +
                                 "\n"
                                 "dump /AdCanvas/Banner/Expanded\n"
                                 "tap //AdCanvas/Banner/Expanded/Collapse\n"
                                 "wait 0.2\n"
                                 "dump /AdCanvas/Banner/Expanded\n"
                                 "tap //AdCanvas/Banner/Strip\n"  // opens it again
                                 "wait 0.2\n"
                                 "dump /AdCanvas/Banner/Expanded\n"
                                 "quit\n",
                             Options());
    ASSERT_EQ(admob.exitCode, 0) << admob.errors;
    EXPECT_TRUE(Ad(admob, {{"sdk", "max"}, {"format", "banner"}, {"phase", "create"}}).empty());
    ASSERT_EQ(Ad(admob, {{"sdk", "admob"}, {"format", "banner"}, {"phase", "displayed"}}).size(), 1u);
    auto dumps = admob.Events("dump");
    // The dumps come in script order: open at first, folded by the collapse button, open again
    // after the tap on the strip.
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0]["active"], true);
    EXPECT_EQ(dumps[1]["active"], false);
    EXPECT_EQ(dumps[2]["active"], true);
}

TEST_F(Ads, ARequiredConsentPutsTheFormUpAndTheChoiceIsKeptForTheNextRun) {
    RunResult first = RunApp(dir.path(),
                             "consent required\n" + std::string(kHome) + "screenshot " +
                                 (dir.path() / "consent.png").string() +
                                 "\ntap //ConsentForm/Panel/Consent\nwait 1\nquit\n",
                             Options());
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    bool dismissed = false;
    // The phase is tested first because choice may be absent from other consent events, and
    // operator[] on a const json must not name a missing key.
    for (const auto& e : first.Events("consent"))
        dismissed = dismissed || (e["phase"] == "dismissed" && e["choice"] == "consent");
    EXPECT_TRUE(dismissed);
    RunResult second = RunApp(dir.path(), std::string(kHome) + "quit\n", Options());
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    for (const auto& e : second.Events("consent")) EXPECT_NE(e["phase"], "show") << e;
}

TEST_F(Ads, WhereConsentIsRequiredNoFullScreenAdGoesUpBeforeTheFormIsAnswered) {
    // Every network fills, so the launch's app-open ad would be up before the form.
    RunResult required = RunApp(dir.path(),
                                "consent required\nwait 6.5\ntap //ConsentForm/Panel/Consent\nwait 1\n"
                                "tap //Content/viper9\nwait 3\nquit\n",
                                Options());
    ASSERT_EQ(required.exitCode, 0) << required.errors;
    // Frames start at 0, so -1 marks an event not seen yet, and the tests for below zero keep the
    // first of each kind.
    int shown = -1, dismissed = -1;
    for (const auto& e : required.Events("consent")) {
        if (e["phase"] == "show" && shown < 0) shown = e["frame"];
        if (e["phase"] == "dismissed" && dismissed < 0) dismissed = e["frame"];
    }
    ASSERT_GE(shown, 0) << "the form never came up";
    // Also fails if the form was never answered: dismissed is then still -1, while shown is at
    // least 0.
    ASSERT_GT(dismissed, shown);
    // Counted so that the loop cannot pass by finding no full-screen ad at all. Banners are
    // skipped because only full-screen ads have to wait for the answer.
    int after = 0;
    for (const auto& e : Ad(required, {{"phase", "show"}})) {
        if (e.value("format", "") == "banner") continue;
        EXPECT_GT(e["frame"].get<int>(), dismissed)
            << "a full-screen ad before the consent was answered: " << e;
        ++after;
    }
    EXPECT_GE(after, 1) << "once answered, the interstitial before the weapon shows";

    // Where consent is not required the launch's app-open ad shows as before.
    TempDir fresh;
    // The options are spelled out because Options() points at the fixture's directory, where the
    // consent choice is already stored.
    RunResult open = RunApp(fresh.path(), "wait 6.5\nquit\n",
                            "--seed 5 --ads-fill all --data-dir " + Quote((fresh.path() / "data").string()));
    ASSERT_EQ(open.exitCode, 0) << open.errors;
    EXPECT_EQ(Ad(open, {{"format", "app_open"}, {"phase", "show"}}).size(), 1u);
}

TEST_F(Ads, OfflineTheConsentUpdateFailsAndTheConnectionCanComeBack) {
    RunResult r =
        RunApp(dir.path(), std::string(kHome) + "network online\nwait 0.5\nquit\n", Options() + " --offline");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    auto changes = r.Events("connectivity");
    // One event reports the offline start at frame 0, the other the script's network command.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]["online"], false);
    EXPECT_EQ(changes[0]["frame"], 0);
    EXPECT_EQ(changes[1]["online"], true);
    bool failed = false;
    for (const auto& e : r.Events("consent")) failed = failed || e["phase"] == "update_failed";
    EXPECT_TRUE(failed);
    EXPECT_NE(r.errors.find("Network unavailable"), std::string::npos);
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
    RunResult option = RunApp(dir.path(), "quit\n", Options("sometimes"));
    EXPECT_EQ(option.exitCode, 2);
    EXPECT_NE(option.errors.find("--ads-fill: 'sometimes' is not none, all or default"), std::string::npos)
        << option.errors;
    // The command is well formed, but 0.1 s into the run no ad is up yet. A script therefore has
    // to wait for an ad before closing it, or the run ends with code 2.
    RunResult closing = RunApp(dir.path(), "wait 0.1\nads close\n", Options());
    EXPECT_EQ(closing.exitCode, 2);
    EXPECT_NE(closing.errors.find("no ad is on screen"), std::string::npos) << closing.errors;
}

TEST_F(Ads, TheBuiltInDemoPlaysThroughItsAppOpenAdWithTheDefaultFill) {
    // The demo as ./run plays it (seed 0, the fill model), its screenshots left out.
    std::ifstream file(VT_SOURCE_DIR "/app/demo.script");
    std::string script;
    for (std::string line; std::getline(file, line);) {
        // Only lines that begin with the word are dropped. getline removes the line break, so it
        // is put back for the lines kept.
        if (line.rfind("screenshot", 0) != 0) script += line + "\n";
    }
    // A file that cannot be opened gives no lines and no error of its own, so an empty script is
    // the sign of it.
    ASSERT_FALSE(script.empty());
    RunResult r = RunApp(dir.path(), script,
                         "--seed 0 --ads-fill default --data-dir " + Quote((dir.path() / "data").string()));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(Ad(r, {{"format", "app_open"}, {"phase", "hidden"}}).size(), 1u);
    EXPECT_EQ(Views(r, "PlayView", "setup").size(), 1u);
}

}  // namespace
}  // namespace scenario
