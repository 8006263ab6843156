/*
 * Runs the ad adapter in a simulated scene, lets seconds pass and reads what happened back from
 * trace events. Sandbox answers and settings are set before the step that depends on them, since
 * loads and banner creation follow from initialisation on timers. Waits are measured as
 * differences between event frames, at 60 frames a second, so load latency does not blur them.
 */
#include "game/ads/applovin_ads.hpp"

#include <gtest/gtest.h>

#include "tests/game/ads/ads_scene.hpp"

namespace Varnexa {
namespace {

using sdk::ads::AdKind;
using sdk::ads::AdSandbox;

class ApplovinAdsTest : public testing::AdsScene {};

TEST_F(ApplovinAdsTest, AppOpenLoadsAtInitialisationTheOthersThreeSecondsLater) {
    GameSettingMgr::IsRemoveAd(false);
    ads->OnInit(nullptr);
    Seconds(4);
    auto initialized = Ad("", "initialized");
    std::vector<nlohmann::json> sdk;
    // The frame of the single initialised event is the zero point for the load frames checked
    // below.
    for (const auto& e : Events("ad")) {
        if (e["phase"] == "initialized") sdk.push_back(e);
    }
    ASSERT_EQ(sdk.size(), 1u);
    int at = sdk[0]["frame"];
    ASSERT_EQ(Ad("app_open", "load").size(), 1u);
    EXPECT_EQ(Ad("app_open", "load")[0]["frame"], at);
    ASSERT_EQ(Ad("inter", "load").size(), 1u);
    // 3 s is 180 frames; the 4 s stepped above cover it.
    EXPECT_EQ(Ad("inter", "load")[0]["frame"].get<int>(), at + 180);
    EXPECT_EQ(Ad("reward", "load")[0]["frame"].get<int>(), at + 180);
}

TEST_F(ApplovinAdsTest, LoadFailuresBackOffTwoToSixtyFourSecondsAndASuccessResetsTheWait) {
    AdSandbox::SetFillAnswer(AdKind::Inter, false);
    StartAds();
    // Seven failures in a row: each reload waits 2^min(6, n) s after the failure.
    Seconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 8 * AdSandbox::model().inter.loadLatencyMax + 1);
    auto loads = Ad("inter", "load");
    auto failures = Ad("inter", "load_failed");
    // Failure i is followed by load i + 1, so seven waits need seven failures and eight loads.
    ASSERT_GE(failures.size(), 7u);
    ASSERT_GE(loads.size(), 8u);
    const int waits[] = {2, 4, 8, 16, 32, 64, 64};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        int gap = loads[i + 1]["frame"].get<int>() - failures[i]["frame"].get<int>();
        EXPECT_EQ(gap, waits[i] * 60);
    }
    // One success resets the count: the next failure waits 2 s again.
    AdSandbox::SetFillAnswer(AdKind::Inter, true);
    // The longest wait, 64 s, may still be running, so time goes past it and leaves 3 s for the
    // load to be filled.
    Seconds(64 + 3);
    ASSERT_TRUE(ads->_ad->IsInterReady());
    EXPECT_EQ(Adapter().interstitialRetryAttempt, 0);
    AdSandbox::SetFillAnswer(AdKind::Inter, false);
    ads->OnInterstitialView(nullptr);
    Frame();
    CloseAd();
    // The load after closing fails within these 2.1 s; counting before its 2 s retry means exactly
    // one more load must follow.
    Seconds(2.1);
    size_t before = Ad("inter", "load").size();
    failures = Ad("inter", "load_failed");
    Seconds(2);
    loads = Ad("inter", "load");
    ASSERT_EQ(loads.size(), before + 1);
    EXPECT_EQ(loads.back()["frame"].get<int>() - failures.back()["frame"].get<int>(), 120);
    // The exponent stops at 6, so a count of 9 still waits 2^6 = 64 s.
    EXPECT_FLOAT_EQ(ApplovinAds::RetryDelay(9), 64);
}

TEST_F(ApplovinAdsTest, TheBannerTypeDecidesWhichNetworkMakesTheOneBanner) {
    struct Case {
        const char* type;
        bool mediation;
    };
    world.Destroy(ads->gameObject());
    Frame();
    for (const Case& c : {Case{"max", true}, Case{"admob", false}, Case{"", false}}) {
        SCOPED_TRACE(c.type);
        ResetSdks();
        AdSandbox::SetFillMode(sdk::ads::FillMode::All);
        // Without emptying the trace, banners of the previous case would be counted too.
        trace.str("");
        GameSettingMgr::_Banner_Type(c.type);
        engine::GameObject& managers = world.CreateObject("More");
        AdMgr& manager = managers.AddComponent<AdMgr>();
        AdmobAds& admob = managers.AddComponent<AdmobAds>();
        manager.OnInit(nullptr);
        // The play view starts the second network after the mediation banner's creation.
        Seconds(3.5);
        admob.OnInit();
        Seconds(2);
        EXPECT_TRUE(manager._IsBannerLoaded);
        int created = 0;
        for (const auto& e : Ad("banner", "create")) {
            ++created;
            EXPECT_EQ(e["sdk"], c.mediation ? "max" : "admob");
        }
        EXPECT_EQ(created, 1);
        world.Destroy(managers);
        Frame();
    }
    GameSettingMgr::_Banner_Type("max");
}

TEST_F(ApplovinAdsTest, ABannerSwitchedOnBeforeItExistsAppearsOnceCreated) {
    GameSettingMgr::_Banner_Type("max");
    ads->OnInit(nullptr);
    // After 1 s no banner exists, so the request has to be remembered until creation, which falls
    // within the next 4 s.
    Seconds(1);
    ads->OnBannerView(true);
    EXPECT_TRUE(Ad("banner", "show").empty());
    Seconds(4);
    ASSERT_EQ(Ad("banner", "show").size(), 1u);
    EXPECT_EQ(Ad("banner", "displayed").size(), 1u);
    ads->OnBannerView(false);
    EXPECT_EQ(Ad("banner", "hide").size(), 1u);
}

}  // namespace
}  // namespace Varnexa
