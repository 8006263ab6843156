// What a phone does with an ad SDK's own screens, played through the app and its trace: one
// full-screen ad at a time (a second show fails to display and its caller goes on), the game's
// input held while an ad is up (the back key goes to the ad), and the banner of either network
// kept clear of every control.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

class AdScreen : public ::testing::Test {
protected:
    TempDir dir;
    std::string Options(const std::string& extra = "") const {
        return "--seed 5 --ads-fill all --data-dir " + Quote((dir.path() / "data").string()) + extra;
    }
    // `ad` events matching every given field, in order.
    static std::vector<nlohmann::json> Ad(const RunResult& r, const nlohmann::json& match) {
        return r.Events("ad", match);
    }
    static std::vector<std::string> Phases(const RunResult& r, const std::string& event,
                                           const std::string& name) {
        std::vector<std::string> phases;
        for (const auto& e : r.Events(event)) {
            if (e["name"] == name) phases.push_back(e["phase"]);
        }
        return phases;
    }
    static int Frame(const nlohmann::json& e) { return e["frame"].get<int>(); }
};

// The launch app-open ad closed as a player would, then three visits of the weapon screen: the
// fourth showing of the home view offers the gift, whose countdown ends 5 s after it is up.
std::string ToTheGift() {
    std::string script =
        "ads fill inter no\n"
        "wait 5.5\n"
        "ads close\n"
        "wait 1\n";
    for (int i = 0; i < 3; ++i) script += "tap //Content/viper9\nwait 1.5\ntap //BtnBack\nwait 1.5\n";
    return script;
}

TEST_F(AdScreen, AnAppOpenAdUpWhenTheGiftsAdIsAskedForStaysAndTheGiftGoesOn) {
    RunResult r = RunApp(dir.path(),
                         ToTheGift() +
                             "wait 1\n"
                             "focus off\n"  // away and back during the countdown: an app-open ad
                             "focus on\n"
                             "wait 7\n"  // the countdown ends under it
                             "ads close\n"
                             "wait 1\n"
                             "quit\n",
                         Options());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    auto appOpen = Ad(r, {{"format", "app_open"}, {"phase", "displayed"}});
    ASSERT_EQ(appOpen.size(), 2u);  // at launch, and on coming back
    auto failed = Ad(r, {{"format", "reward_inter"}, {"phase", "display_failed"}});
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_GT(Frame(failed[0]), Frame(appOpen[1]));
    EXPECT_TRUE(Ad(r, {{"format", "reward_inter"}, {"phase", "displayed"}}).empty());
    // The ad on screen closes as its own, and the gift's network loads its next ad.
    auto hidden = Ad(r, {{"format", "app_open"}, {"phase", "hidden"}});
    ASSERT_EQ(hidden.size(), 2u);
    EXPECT_GT(Frame(hidden[1]), Frame(failed[0]));
    bool reloaded = false;
    for (const auto& e : Ad(r, {{"format", "reward_inter"}, {"phase", "load"}}))
        reloaded = reloaded || Frame(e) >= Frame(failed[0]);
    EXPECT_TRUE(reloaded);
    // The gift dialog went on to its end: hidden, not left up under the ad.
    auto gift = Phases(r, "dialog", "DialogGiftWeapon");
    ASSERT_FALSE(gift.empty());
    EXPECT_EQ(gift.back(), "hidden");
}

TEST_F(AdScreen, TheGiftsAdUpWhenAnAppOpenAdIsAskedForKeepsItsRewardAndTheAppOpenAdComesBack) {
    RunResult r = RunApp(dir.path(),
                         ToTheGift() +
                             "wait 7\n"  // the gift's ad is up
                             "focus off\n"
                             "focus on\n"
                             "wait 10\n"
                             "ads close\n"
                             "wait 1\n"
                             "focus off\n"  // the app-open ad was not lost
                             "focus on\n"
                             "wait 1\n"
                             "quit\n",
                         Options());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    auto gift = Ad(r, {{"format", "reward_inter"}, {"phase", "displayed"}});
    ASSERT_EQ(gift.size(), 1u);
    auto failed = Ad(r, {{"format", "app_open"}, {"phase", "display_failed"}});
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_GT(Frame(failed[0]), Frame(gift[0]));
    auto reward = Ad(r, {{"format", "reward_inter"}, {"phase", "reward"}});
    ASSERT_EQ(reward.size(), 1u);
    auto hidden = Ad(r, {{"format", "reward_inter"}, {"phase", "hidden"}});
    ASSERT_EQ(hidden.size(), 1u);
    // The unlock the reward brings: the offered weapon opens.
    auto play = Phases(r, "view", "PlayView");
    EXPECT_EQ(std::count(play.begin(), play.end(), "setup"), 4) << "the gift's weapon opened";
    auto appOpen = Ad(r, {{"format", "app_open"}, {"phase", "displayed"}});
    ASSERT_EQ(appOpen.size(), 2u);  // at launch, and after the gift's ad
    EXPECT_GT(Frame(appOpen[1]), Frame(hidden[0]));
}

TEST_F(AdScreen, BackAndShakeUnderARewardedAdChangeNothingBeneathAndBackClosesItOnceItMay) {
    RunResult r = RunApp(dir.path(),
                         "ads fill inter no\n"
                         "ads fill app_open no\n"
                         "wait 6.5\n"
                         "tap //Content/viper9\n"
                         "wait 1.5\n"
                         "tap //ToggleShake\n"
                         "wait 0.5\n"
                         "shake\n"  // fires
                         "wait 1\n"
                         "tap //SkinDock/Options/Skin#1\n"  // a locked skin: the rewarded ad
                         "wait 0.5\n"
                         "shake\n"
                         "wait 0.5\n"
                         "back\n"  // the close button is not up yet
                         "wait 0.5\n"
                         "wait 10\n"
                         "back\n"  // now it closes the ad
                         "wait 1\n"
                         "shake\n"  // fires again
                         "wait 1\n"
                         "back\n"  // leaves the weapon screen
                         "wait 1\n"
                         "quit\n",
                         Options());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    auto displayed = Ad(r, {{"format", "reward"}, {"phase", "displayed"}});
    auto hidden = Ad(r, {{"format", "reward"}, {"phase", "hidden"}});
    ASSERT_EQ(displayed.size(), 1u);
    ASSERT_EQ(hidden.size(), 1u);
    ASSERT_EQ(Ad(r, {{"format", "reward"}, {"phase", "reward"}}).size(), 1u);
    int before = 0, during = 0, after = 0;
    for (const auto& e : r.Events("topic")) {
        if (e["name"] != "OnFire") continue;
        int frame = Frame(e);
        (frame < Frame(displayed[0]) ? before : frame <= Frame(hidden[0]) ? during : after) += 1;
    }
    EXPECT_EQ(before, 1);
    EXPECT_EQ(during, 0) << "a shake under the ad fired the weapon";
    EXPECT_EQ(after, 1);
    for (const char* event : {"sound", "haptic", "torch"}) {
        for (const auto& e : r.Events(event)) {
            EXPECT_FALSE(Frame(e) > Frame(displayed[0]) && Frame(e) <= Frame(hidden[0])) << e;
        }
    }
    // The weapon screen stayed under the ad; only the last back left it.
    auto play = r.Events("view");
    for (const auto& e : play) {
        if (e["name"] == "PlayView" && e["phase"] == "hide") {
            EXPECT_GT(Frame(e), Frame(hidden[0]) + 30) << e;
        }
    }
    auto phases = Phases(r, "view", "PlayView");
    EXPECT_EQ(std::count(phases.begin(), phases.end(), "hide"), 1);
}

// The weapon screen's controls and the home list, each dumped with its screen rectangle.
constexpr const char* kControls[] = {"//FireModes/ToggleSingle",
                                     "//FireModes/ToggleBurst",
                                     "//FireModes/ToggleAuto",
                                     "//FireModes/ToggleShake",
                                     "//SkinDock/Options/Skin#1",
                                     "//SkinDock/Options/Skin#2",
                                     "//PlayView(Clone)/SafeArea/BtnBack",
                                     "//PlayView(Clone)/SafeArea/BtnSetting",
                                     "//PlayView(Clone)/SafeArea/BtnInfor",
                                     "//PlayView(Clone)/SafeArea/BtnHide",
                                     "//LightDock",
                                     "//BackgroundDock"};

std::string DumpWeaponScreen() {
    std::string script = "dump //AdCanvas/Banner/Strip\n";
    for (const char* control : kControls) script += std::string("dump ") + control + "\n";
    return script;
}

struct Rect {
    double x, y, w, h;
};
Rect RectOf(const nlohmann::json& dump) {
    const auto& r = dump.at("rect");
    return {r[0], r[1], r[2], r[3]};
}

// Every dump after a strip's dump, up to the next strip: no active one reaches down into the strip.
// Returns how many groups (strip and controls) were checked.
int ExpectClearOfTheStrip(const RunResult& r) {
    int groups = 0;
    double stripTop = 0;
    bool stripShown = false;
    for (const auto& e : r.Events("dump")) {
        std::string path = e["path"];
        if (path.size() >= 6 && path.rfind("/Strip") == path.size() - 6) {
            ++groups;
            stripShown = e["active"].get<bool>();
            EXPECT_TRUE(stripShown) << "no banner on screen to check against";
            Rect strip = RectOf(e);
            stripTop = strip.y + strip.h;
            continue;
        }
        if (!stripShown || !e["active"].get<bool>() || !e.contains("rect")) continue;
        Rect c = RectOf(e);
        EXPECT_GE(c.y, stripTop - 0.5) << path << " reaches " << stripTop - c.y << " px into the banner";
    }
    return groups;
}

struct BannerCase {
    const char* screen;
    bool secondNetwork;  // banner type "admob" with remove-ads on: the second network's banner
};

class BannerRoom : public ::testing::TestWithParam<BannerCase> {};

TEST_P(BannerRoom, TheBannerOfEitherNetworkNeverCoversAControl) {
    const BannerCase& c = GetParam();
    TempDir dir;
    std::filesystem::path data = dir.path() / "data";
    std::string tag = std::string(c.screen) + (c.secondNetwork ? "-admob" : "-max");
    if (c.secondNetwork) {
        std::filesystem::create_directories(data);
        std::ofstream(data / "prefs.json")
            << R"({"version":1,"values":{"DataPlayer":{"t":"string","v":"{\"appSetting\":{\"removead\":true,)"
               R"(\"vibrate\":true,\"sound\":true,\"rated\":false,\"music\":true,\"infinity\":false,\"flash\":true,)"
               R"(\"effect\":true,\"ratenumber\":2},\"notifi_default\":true,\"timeplay\":\"\",\"activeGun\":[]}"},)"
               R"("banner_type":{"t":"string","v":"admob"}}})";
    }
    auto shot = [&](const char* name) {
        return "screenshot " + (dir.path() / (tag + "-" + name + ".png")).string() + "\n";
    };
    std::string script =
        "ads fill inter no\n"
        "ads fill app_open no\n"
        "wait 6.5\n"
        "tap //Content/viper9\n"
        "wait 4\n";
    if (c.secondNetwork) {
        // The run's first banner of this network opens expanded; its collapse button folds it.
        script += "dump /AdCanvas/Banner/Expanded\n" + shot("expanded") +
                  "tap //AdCanvas/Banner/Expanded/Collapse\n"
                  "wait 0.5\n";
    }
    script += DumpWeaponScreen() + shot("weapon");
    if (c.secondNetwork) {
        // Re-created 25 s after the network started, and every 20 s after: it comes back folded.
        script +=
            "wait 26\n"
            "dump /AdCanvas/Banner/Expanded\n" +
            DumpWeaponScreen() + shot("recreated");
    }
    script +=
        "tap //PlayView(Clone)/SafeArea/BtnBack\n"
        "wait 1.5\n"
        "dump //AdCanvas/Banner/Strip\n"
        "dump //ScrollView/Viewport\n" +
        shot("home") + "quit\n";
    RunResult r = RunApp(
        dir.path(), script,
        "--seed 5 --ads-fill all --screen " + std::string(c.screen) + " --data-dir " + Quote(data.string()));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const char* sdk = c.secondNetwork ? "admob" : "max";
    size_t banners = 0;
    for (const auto& e : r.Events("ad"))
        banners += e["sdk"] == sdk && e.value("format", "") == "banner" && e["phase"] == "displayed";
    EXPECT_EQ(banners, c.secondNetwork ? 2u : 1u);
    EXPECT_EQ(ExpectClearOfTheStrip(r), c.secondNetwork ? 3 : 2);
    if (c.secondNetwork) {
        std::vector<bool> expanded;
        for (const auto& e : r.Events("dump")) {
            if (e["path"].get<std::string>().find("/Expanded") != std::string::npos)
                expanded.push_back(e["active"]);
        }
        EXPECT_EQ(expanded, (std::vector<bool>{true, false})) << "only the run's first banner opens expanded";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerRoom,
                         ::testing::Values(BannerCase{"1080x2340", false}, BannerCase{"1080x2340", true},
                                           BannerCase{"1536x2048", false}, BannerCase{"1536x2048", true}),
                         [](const ::testing::TestParamInfo<BannerCase>& info) {
                             std::string name = info.param.screen;
                             name[name.find('x')] = '_';
                             return "Screen" + name +
                                    (info.param.secondNetwork ? "SecondNetwork" : "Mediation");
                         });

}  // namespace
}  // namespace scenario
