/*
 * Checks the backend that turns game events into analytics events and fetches the remote banner
 * type. Readiness comes only after a dependency check that is answered some frames after
 * Initilize, and it governs which calls go through: level and custom events need it, ad revenue
 * does not. The readiness flag is static, so backend objects share it. Service answers take 0.1 s,
 * six frames, each, so tests step a set number of frames and then read the trace.
 */
#include "game/analytics/fire_base_analytics_mgr.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/data/game_setting_mgr.hpp"
#include "tests/game/analytics/analytics_scene.hpp"

namespace Varnexa {
namespace {

class FireBaseTest : public testing::AnalyticsScene {
protected:
    FireBaseAnalyticsMgr firebase;
    std::filesystem::path folder;

    void TearDown() override {
        // The services go first, so nothing still serves from the folder when it is deleted.
        AnalyticsScene::TearDown();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    // Remote config served from a file holding `body`.
    void ServeRemoteConfig(const std::string& body) {
        // The process id keeps test processes running side by side out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("vt-firebase-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the services start.
        std::ofstream(folder / "config.json") << body;
        sdk::AnalyticsSdkOptions options;
        options.remoteConfigUrl = "file://" + (folder / "config.json").string();
        StartServices(options);
    }
    // Starts the backend and steps until the dependency check and the fetch have answered.
    void InitilizeAndSettle() {
        firebase.Initilize();
        // Dependency check, fetch and activation take about 18 frames in all; 30 leave room.
        Frames(30);
    }
    std::vector<std::string> LoggedNames() const {
        std::vector<std::string> names;
        for (const auto& e : Events("analytics")) names.push_back(e["name"]);
        return names;
    }
};

TEST_F(FireBaseTest, LevelStartBeforeReadinessIsDroppedNotQueued) {
    firebase.Initilize();
    ConfigParamPlayMiniGame played;
    played.nameGame = "Viper_9";
    // No frame has passed since Initilize, so the dependency answer cannot have come.
    firebase.OnSendAnalytics("levelstart", &played);
    EXPECT_FALSE(FireBaseAnalyticsMgr::IsInitFirebaseComplete);
    // 90 frames outlast both readiness and the half-second delay, so an event merely held back
    // would have shown up.
    Frames(90);
    EXPECT_TRUE(FireBaseAnalyticsMgr::IsInitFirebaseComplete);
    EXPECT_TRUE(LoggedNames().empty());
}

TEST_F(FireBaseTest, LevelStartIsLoggedHalfASecondLaterWithTheNameOfThatMoment) {
    InitilizeAndSettle();
    ClearTrace();
    int64_t sentAt = engine::Time::frameCount();
    {
        // The record lives only during the publish, as the home button's does.
        ConfigParamPlayMiniGame played;
        played.nameGame = "Viper_9";
        firebase.OnSendAnalytics("levelstart", &played);
        // Changing the name after sending shows that it was copied at the call; reading the record
        // later would find the new name or a dead object.
        played.nameGame = "changed";
    }
    firebase.OnSendAnalytics("levelstart", nullptr);  // absent record: nothing, later
    // The delay is 30 frames: after 29 nothing may be logged, and two more cross the mark with a
    // frame to spare.
    Frames(29);
    EXPECT_TRUE(LoggedNames().empty());
    Frames(2);
    auto events = Events("analytics");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "level_start");
    EXPECT_EQ(events[0]["parameters"], nlohmann::ordered_json({{"level_name", "Viper_9"}}));
    EXPECT_NEAR(events[0]["frame"].get<int64_t>() - sentAt, 30, 1);
}

TEST_F(FireBaseTest, LevelEndFormatsItsTimeWithTwoIntegerDigitsAndTwoDecimals) {
    struct Case {
        float time;
        const char* text;
    };
    // The sign does not count as a digit, so -3.5 keeps two digits and gives -03.50. 0.125 is
    // exact in binary and gives 00.13, so this half rounds up and not to the even digit. 2^64 no
    // longer fits a 64-bit integer, so the whole part cannot simply go through one.
    for (Case c : {Case{7.25f, "07.25"}, Case{123.456f, "123.46"}, Case{0, "00.00"}, Case{0.125f, "00.13"},
                   Case{-3.5f, "-03.50"},
                   // Past 2^24 every float is a whole number, printed whole up to the largest.
                   Case{16777216.0f, "16777216.00"}, Case{0x1p60f, "1152921504606846976.00"},
                   Case{-0x1p63f, "-9223372036854775808.00"}, Case{0x1p64f, "18446744073709551616.00"},
                   Case{3.40282347e38f, "340282346638528859811704183484516925440.00"}}) {
        EXPECT_EQ(FireBaseAnalyticsMgr::FormatSuccess(c.time), c.text) << c.time;
    }
    InitilizeAndSettle();
    ConfigParamEndMiniGame end;
    end.nameGame = "Viper_9";
    end._time = 7.25f;
    firebase.OnSendAnalytics("levelend", &end);
    firebase.OnSendAnalytics("levelend", nullptr);  // absent: caught, nothing
    ConfigParamPlayMiniGame wrong;
    firebase.OnSendAnalytics("levelend", &wrong);  // another record: caught, nothing
    // The name decides as well: this record suits levelend, but click_ads logs nothing here,
    // leaving one event from four calls.
    firebase.OnSendAnalytics("click_ads", &end);
    auto events = Events("analytics");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "level_end");
    EXPECT_EQ(events[0]["parameters"].dump(), R"({"level_name":"Viper_9","success":"07.25"})");
}

TEST_F(FireBaseTest, RevenueIsLoggedAsAdImpressionEvenBeforeReadiness) {
    AdInforParam info;
    info.NetworkName = "AdMob";
    info.AdUnitIdentifier = "unit-1";
    info.AdFormat = "BANNER";
    info.Revenue = 0.0025;
    info.CurrentcyCode = "USD";
    firebase.OnAdRevenue(info);
    auto events = Events("analytics");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "ad_impression");
    EXPECT_EQ(events[0]["parameters"].dump(),
              R"({"ad_platform":"applovin_max_sdk","ad_source":"AdMob","ad_unit_name":"unit-1",)"
              R"("ad_format":"BANNER","value":0.0025,"currency":"USD"})");
}

TEST_F(FireBaseTest, FreeFormEventNeedsAValueForEveryName) {
    // Three strings are one pair and a lone name; the whole event is dropped, not just b.
    firebase.OnTrackingEvent("odd", {"a", "1", "b"});
    firebase.OnTrackingEvent("even", {"a", "1", "b", "2"});
    auto events = Events("analytics");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "even");
    EXPECT_EQ(events[0]["parameters"], nlohmann::ordered_json({{"a", "1"}, {"b", "2"}}));
}

TEST_F(FireBaseTest, GatedOperationsWaitForReadiness) {
    firebase.Analytics_SendEvent_Custom("early");
    InitilizeAndSettle();
    firebase.Analytics_SendEvent_Custom("custom");
    firebase.Analytics_SendEvent_TypePlay("Viper_9", "auto");
    firebase.Analytics_SendEvent_RewardType("reward", "gift", "7");
    firebase.Analytics_SendEvent_LevelTimePlay("Viper_9", 3);
    ConfigParamClickAds click;
    click.moneyType = "EUR";
    firebase.Analytics_SendEvent_ClickAds(click);
    EXPECT_EQ(LoggedNames(),
              (std::vector<std::string>{"custom", "select_content", "reward", "level_end", "ad_click"}));
    auto events = Events("analytics");
    EXPECT_EQ(events[2]["parameters"].dump(), R"({"reward":"reward","TypePlay":"gift","GameTypeID":"7"})");
    EXPECT_EQ(events[4]["parameters"]["currency"], "USD");
}

TEST_F(FireBaseTest, RemoteBannerTypeIsStoredOnlyWhenItHasText) {
    struct Case {
        const char* body;
        const char* stored;
    };
    for (Case c : {Case{R"({"banner_type":"admob"})", "admob"}, Case{R"({"banner_type":""})", "max"},
                   Case{R"({"other":"x"})", "max"}, Case{R"(["not","an","object"])", "max"}}) {
        // Empty preferences make max the value to fall back to, so one stored by the previous case
        // cannot pass for this one's.
        store.DeleteAll();
        // The static flag would still be true from the previous case, and the new backend has to
        // start unready.
        FireBaseAnalyticsMgr::IsInitFirebaseComplete = false;
        ServeRemoteConfig(c.body);
        FireBaseAnalyticsMgr backend;
        backend.Initilize();
        Frames(40);
        EXPECT_EQ(GameSettingMgr::_Banner_Type(), c.stored) << c.body;
    }
}

TEST_F(FireBaseTest, FetchActivateAndStoreHappenAtFixedFramesAfterReadiness) {
    ServeRemoteConfig(R"({"banner_type":"admob"})");
    ClearTrace();
    InitilizeAndSettle();
    auto phases = Events("remote_config");
    ASSERT_EQ(phases.size(), 3u);
    EXPECT_EQ(phases[0]["phase"], "fetch");
    EXPECT_EQ(phases[1]["phase"], "fetched");
    EXPECT_EQ(phases[1]["status"], "success");
    EXPECT_EQ(phases[2]["phase"], "activated");
    EXPECT_EQ(phases[2]["values"], nlohmann::ordered_json({{"banner_type", "admob"}}));
    // Each answer comes 0.1 s (six frames) after its request.
    EXPECT_EQ(phases[1]["frame"].get<int>() - phases[0]["frame"].get<int>(), 6);
    EXPECT_EQ(phases[2]["frame"].get<int>() - phases[1]["frame"].get<int>(), 6);
}

TEST_F(FireBaseTest, UnavailableDependenciesKeepTheBackendSilentForTheRun) {
    sdk::AnalyticsSdkOptions options;
    options.dependencies = sdk::DependencyStatus::UnavailableMissing;
    // With a URL configured, the lack of a fetch comes from the failed dependency check and not
    // from having nowhere to fetch from.
    options.remoteConfigUrl = "file:///nonexistent";
    StartServices(options);
    InitilizeAndSettle();
    ConfigParamEndMiniGame end;
    firebase.OnSendAnalytics("levelend", &end);
    EXPECT_FALSE(FireBaseAnalyticsMgr::IsInitFirebaseComplete);
    EXPECT_TRUE(Events("remote_config").empty()) << "no fetch";
    EXPECT_TRUE(LoggedNames().empty());
}

}  // namespace
}  // namespace Varnexa
