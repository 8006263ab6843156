/*
 * Drives the second network's adapter over the sandbox, next to the scene's ad manager: a single
 * SDK start, the rewarded interstitial, the conversion of paid amounts and the banner that is
 * re-created on a timer. Time passes only by stepping frames, and results are read from the trace,
 * the revenue records or an overlay that records banners. SetUp selects the "admob" banner type
 * before a test calls OnInit, and TearDown puts "max" back before the base scene is torn down.
 */
#include "game/ads/admob_ads.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "sdk/ads/ad_sandbox.hpp"
#include "tests/game/ads/ads_scene.hpp"

namespace Varnexa {
namespace {

using sdk::ads::AdSandbox;

class AdmobAdsTest : public testing::AdsScene {
protected:
    AdmobAds* admob = nullptr;
    void SetUp() override {
        AdsScene::SetUp();
        admob = &world.CreateObject("AdmobAds").AddComponent<AdmobAds>();
        GameSettingMgr::_Banner_Type("admob");
    }
    void TearDown() override {
        GameSettingMgr::_Banner_Type("max");
        AdsScene::TearDown();
    }
    // Filters by network, which Ad() does not, so events of the other network in the same trace
    // are not counted.
    int SdkEvents(const std::string& phase) const {
        int n = 0;
        for (const auto& e : Events("ad")) n += e["sdk"] == "admob" && e["phase"] == phase ? 1 : 0;
        return n;
    }
};

TEST_F(AdmobAdsTest, StartingManyTimesInitialisesTheSdkOnce) {
    for (int i = 0; i < 5; ++i) {
        admob->OnInit();
        Frames(10);
    }
    EXPECT_EQ(SdkEvents("init"), 1);
    EXPECT_EQ(AdmobAds::_isInitialized, true);
    // Repeated starts must not repeat the first load either.
    EXPECT_EQ(Ad("reward_inter", "load").size(), 1u);
}

TEST_F(AdmobAdsTest, TheRewardedInterstitialEarnsOnlyWhenItsCountdownEnds) {
    engine::LogCapture log;
    int earned = 0;
    admob->ShowAd([&] { ++earned; });  // nothing loaded yet
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Rewarded interstitial ad is not ready yet."));
    admob->OnInit();
    Seconds(2.5);
    ASSERT_TRUE(admob->IsReadyShow());

    admob->ShowAd([&] { ++earned; });
    Frame();
    ASSERT_TRUE(AdSandbox::IsFullScreenShown());
    CloseAd();  // closed at the close countdown, before the reward
    // Zero covers both calls so far: the one made with nothing loaded and the one whose ad was
    // closed early.
    EXPECT_EQ(earned, 0);
    EXPECT_EQ(Ad("reward_inter", "load").size(), 2u);  // the next one loads after a close
    Seconds(2.5);
    admob->ShowAd([&] { ++earned; });
    Frame();
    Seconds(AdSandbox::model().rewardAfterSeconds);
    EXPECT_EQ(earned, 1);
    CloseAd();
    // Banner impressions land in the same list, so they are removed before the rewarded
    // interstitial's records are counted.
    std::erase_if(revenue, [](const AdInforParam& r) { return r.AdFormat == "banner_collapse"; });
    ASSERT_EQ(revenue.size(), 2u);  // one per impression, closed early or not
    EXPECT_EQ(revenue[0].AdFormat, "reward_intertitials");
    EXPECT_EQ(revenue[0].NetworkName, "admob");
    EXPECT_EQ(revenue[0].CurrentcyCode, "USD");
}

TEST_F(AdmobAdsTest, MicroUnitsBecomeCurrencyUnits) {
    // Amounts arrive in millionths of a currency unit: 1,500,000 / 1,000,000 = 1.5. The currency
    // code passes through unchanged.
    sdk::ads::AdValue paid{1'500'000, "EUR"};
    AdInforParam record = AdmobAds::Record("banner_collapse", AdmobAds::_bannerAdId, paid);
    EXPECT_EQ(record.Revenue, 1.5);
    EXPECT_EQ(record.CurrentcyCode, "EUR");
    EXPECT_EQ(record.Placement, "banner_collapse");
    EXPECT_EQ(record.NetworkPlacement, "admob");
}

TEST_F(AdmobAdsTest, TheBannerIsRecreatedEveryTwentySecondsOnlyWhileOnline) {
    admob->OnInit();
    Seconds(1);
    ASSERT_EQ(Ad("banner", "create").size(), 1u);
    EXPECT_TRUE(ads->_IsBannerLoaded);
    int start = Ad("banner", "create")[0]["frame"];
    // Ticks fall about 25, 45, 65 and 85 s after the start. This step ends near 27 s, the offline
    // stretch near 67 s and the last one near 87 s, so exactly one tick follows the return online.
    Seconds(26);  // the first re-creation comes 25 s after the start
    ASSERT_EQ(Ad("banner", "create").size(), 2u);
    // 25 s at 60 frames a second is 1500 frames, with one frame of slack for rounding.
    EXPECT_NEAR(Ad("banner", "create")[1]["frame"].get<int>() - start, 25 * 60, 1);
    engine::Connectivity::SetOnline(false);
    Seconds(40);  // two ticks offline: nothing re-created
    EXPECT_EQ(Ad("banner", "create").size(), 2u);
    engine::Connectivity::SetOnline(true);
    Seconds(20);  // the first tick back online
    EXPECT_EQ(Ad("banner", "create").size(), 3u);
    // One event for going offline and one for coming back.
    EXPECT_EQ(Events("connectivity").size(), 2u);
    // The remove-ads flag and the ad manager's banner switch do not touch this banner.
    ads->OnBannerView(false);
    EXPECT_TRUE(Ad("banner", "hide").empty());
}

// The network's screen, as far as the banners it is asked to draw.
class BannerRecorder : public sdk::ads::AdOverlayOutput {
public:
    std::vector<bool> collapsible;  // per banner drawn
    void ShowFullScreen(const sdk::ads::FullScreenState&) override {}
    void HideFullScreen() override {}
    void ShowBanner(const sdk::ads::BannerAd& banner) override { collapsible.push_back(banner.collapsible); }
    void HideBanner() override {}
    void ShowConsentForm() override {}
    void HideConsentForm() override {}
};

TEST_F(AdmobAdsTest, OnlyTheRunsFirstBannerIsCollapsibleSoReCreatedOnesComeBackFolded) {
    BannerRecorder screen;
    // Attached before OnInit so that the first banner, the only collapsible one, is recorded too.
    AdSandbox::SetOverlay(&screen);
    admob->OnInit();
    Seconds(3);
    Seconds(25 + 20);  // two re-creations
    // Detached while the recorder still exists, so the sandbox does not keep a pointer to a
    // destroyed local.
    AdSandbox::SetOverlay(nullptr);
    EXPECT_EQ(Ad("banner", "create").size(), 3u);
    EXPECT_EQ(screen.collapsible, (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace Varnexa
