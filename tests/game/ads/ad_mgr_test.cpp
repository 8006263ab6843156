/*
 * Checks when the ad manager lets an interstitial, rewarded or app-open ad appear, which callback
 * runs, and how each outcome moves _timeShowAd, the stamp that spaces interstitials. The usual
 * path is StartAds, a request, one frame for the sandbox to put the ad on screen, and CloseAd to
 * end it. Callbacks count into locals, while the scene's trace, topics, revenue and analytics
 * lists record the side effects. A stamp of -1 means that nothing has been stamped yet, so the
 * spacing does not hold back the first interstitial.
 */
#include "game/ads/ad_mgr.hpp"

#include <gtest/gtest.h>

#include "engine/assets/asset_store.hpp"
#include "engine/core/log.hpp"
#include "game/ads/ad_config.hpp"
#include "tests/game/ads/ads_scene.hpp"

namespace Varnexa {
namespace {

using sdk::ads::AdKind;
using sdk::ads::AdSandbox;

class AdMgrTest : public testing::AdsScene {};

TEST_F(AdMgrTest, TheFirstInterstitialOfARunShowsAndItsCallbackRunsOnceWhenClosed) {
    StartAds();
    int done = 0;
    ads->OnInterstitialView([&] { ++done; });
    Frame();
    EXPECT_TRUE(AdSandbox::IsFullScreenShown());
    EXPECT_EQ(done, 0);
    // The stamp stays unset while the ad is up, because for an interstitial it moves when the ad
    // ends.
    EXPECT_EQ(ads->_timeShowAd, -1);
    CloseAd();
    EXPECT_EQ(done, 1);
    EXPECT_GT(ads->_timeShowAd, 0);
    EXPECT_EQ(topics, std::vector<std::string>{"OnShowInterComplete"});
    // The next one loads at once after the close.
    EXPECT_EQ(Ad("inter", "load").size(), 2u);
    // A few more frames would expose a callback that runs a second time after the close.
    Frames(5);
    EXPECT_EQ(done, 1);
}

TEST_F(AdMgrTest, TheSpacingIsStrictlyMoreThanTheDelayAfterTheStamp) {
    StartAds();
    // The spacing is the build's configuration.
    std::unique_ptr<AdConfig> config = engine::AssetStore::LoadData<AdConfig>("AdConfig");
    ASSERT_TRUE(config);
    const double delay = config->AdDelay();
    ASSERT_EQ(ads->_timeDelayAds(), config->AdDelay());
    ASSERT_GT(delay, 1);
    Seconds(delay);  // so the stamps below lie after the start of the run
    struct Case {
        const char* name;
        double sinceStamp;
        bool shown;
    };
    // The order of the cases matters: the two refusals leave both the stamp and the loaded ad
    // alone, so the third case still has an ad to show.
    for (const Case& c :
         {Case{"exactly the delay", delay, false}, Case{"a frame less", delay - 1.0 / 60, false},
          Case{"a frame more", delay + 1.0 / 60, true}}) {
        SCOPED_TRACE(c.name);
        // In float, as the gate compares: the stamp plus the delay is exactly the time now.
        ads->TimeShowAds(static_cast<float>(engine::Time::time()) - static_cast<float>(c.sinceStamp));
        float stamp = ads->_timeShowAd;
        int done = 0;
        ads->OnInterstitialView([&] { ++done; });
        EXPECT_EQ(done, c.shown ? 0 : 1);  // a refused request runs its callback at once
        if (c.shown) {
            CloseAd();
            EXPECT_EQ(done, 1);
            EXPECT_GT(ads->_timeShowAd, stamp);
            Seconds(2.1);  // the next interstitial loads
        } else {
            EXPECT_EQ(ads->_timeShowAd, stamp);
        }
    }
}

TEST_F(AdMgrTest, IsCanShowAdsWaitsAThirdOfTheSpacingInWholeSeconds) {
    // Moves the clock well past zero, so the stamps set below, about 3 s back, are positive times
    // and not mistaken for the unset value.
    Seconds(20);
    EXPECT_TRUE(ads->IsCanShowAds());  // no stamp yet
    ads->_timeDelayAds(11);            // a third of 11 is 3 (integer division)
    float now = static_cast<float>(engine::Time::time());
    // With the third cut to 3, ages of 2.9 and 3.0 are refused and 3.1 passes. An uncut third,
    // about 3.67, would refuse 3.1 as well.
    for (auto [since, can] : {std::pair{3.0f, false}, std::pair{2.9f, false}, std::pair{3.1f, true}}) {
        SCOPED_TRACE(since);
        ads->TimeShowAds(now - since);
        EXPECT_EQ(ads->IsCanShowAds(), can);
    }
}

TEST_F(AdMgrTest, AppOpenAndAnEarnedRewardMoveTheStampARewardFailureDoesNot) {
    StartAds();
    ads->ShowAdIfReady(nullptr);
    Frame();
    CloseAd();
    float afterAppOpen = ads->_timeShowAd;
    EXPECT_GT(afterAppOpen, 0);
    int done = 0;
    ads->OnInterstitialView([&] { ++done; });
    EXPECT_EQ(done, 1);  // within the spacing of the app-open ad
    EXPECT_FALSE(AdSandbox::IsFullScreenShown());

    // A reward earned: the stamp moves when the reward comes, not at the close.
    Seconds(1);
    int earned = 0, failed = 0;
    ads->OnRewardView([&] { ++earned; }, [&] { ++failed; });
    Frame();
    ASSERT_TRUE(AdSandbox::IsFullScreenShown());
    Seconds(AdSandbox::model().rewardAfterSeconds + 0.1);
    EXPECT_EQ(earned, 1);
    float afterReward = ads->_timeShowAd;
    EXPECT_GT(afterReward, afterAppOpen);
    CloseAd();
    EXPECT_EQ(ads->_timeShowAd, afterReward);

    // A rewarded ad failing to display: the failure runs, the stamp stays.
    Seconds(2.1);
    // The wait just before this lets the next rewarded ad load, so the failure comes from
    // displaying an ad and not from having none.
    AdSandbox::FailNextDisplay(AdKind::Reward);
    ads->OnRewardView([&] { ++earned; }, [&] { ++failed; });
    Frames(2);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(ads->_timeShowAd, afterReward);
    // The showing flag has to fall after a failed display too, not just after a close.
    EXPECT_FALSE(Adapter().isShowingAds);
}

TEST_F(AdMgrTest, AnInterstitialThatFailsToDisplayRunsTheCallerAndMovesTheStamp) {
    StartAds();
    AdSandbox::FailNextDisplay(AdKind::Inter);
    int done = 0;
    ads->OnInterstitialView([&] { ++done; });
    Frames(2);
    EXPECT_EQ(done, 1);
    // Unlike a rewarded failure, an interstitial that fails to display still starts a new spacing
    // period.
    EXPECT_GT(ads->_timeShowAd, 0);
    EXPECT_FALSE(AdSandbox::IsFullScreenShown());
    EXPECT_TRUE(topics.empty());  // no "OnShowInterComplete" for a failure
    EXPECT_EQ(Ad("inter", "display_failed").size(), 1u);
    // One load came from the start and one from the failure, so a failed display also fetches the
    // next ad.
    EXPECT_EQ(Ad("inter", "load").size(), 2u);
}

TEST_F(AdMgrTest, ASecondInterstitialRequestWhileTheFirstIsUpGoesOnAtOnceAndTheFirstEndsAsItsOwn) {
    StartAds();
    std::vector<std::string> ran;
    ads->OnInterstitialView([&] { ran.push_back("first"); });
    Frame();
    ASSERT_TRUE(AdSandbox::IsFullScreenShown());
    // While the first is on screen the network has another ready; the second request is not
    // shown over it.
    Adapter().LoadInterstitial();
    // Gives the extra load time to answer. The stamp is also still -1, so neither a missing ad nor
    // the spacing explains why the second request is not shown.
    Seconds(2.1);
    ads->OnInterstitialView([&] { ran.push_back("second"); });
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    Frame();
    CloseAd();
    // The second request must not displace the callback of the first, which still runs when its
    // own ad closes.
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(Ad("inter", "show").size(), 1u);
    // Once it has ended the next request shows the ad that is ready (the spacing aside).
    ads->_timeShowAd = -1;
    ads->OnInterstitialView([&] { ran.push_back("third"); });
    Frame();
    EXPECT_TRUE(AdSandbox::IsFullScreenShown());
    CloseAd();
    EXPECT_EQ(ran.back(), "third");
}

TEST_F(AdMgrTest, NothingLoadedRunsOnlyTheFailureAtOnceAndOnInitsOwnCallbackNeverRuns) {
    // Set before OnInit, so that no load can succeed before the networks stop filling.
    AdSandbox::SetFillMode(sdk::ads::FillMode::None);
    GameSettingMgr::IsRemoveAd(false);
    bool initCallback = false;
    // OnInit is called directly because StartAds passes a null callback, and this test needs one
    // to watch.
    ads->OnInit([&] { initCallback = true; });
    Seconds(6);
    int earned = 0, failed = 0, inter = 0, appOpen = 0;
    ads->OnRewardView([&] { ++earned; }, [&] { ++failed; });
    ads->OnInterstitialView([&] { ++inter; });
    ads->ShowAdIfReady([&] { ++appOpen; });
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(inter, 1);
    EXPECT_EQ(appOpen, 1);
    // The extra second would reveal a reward that arrives late, after the failure has already run.
    Seconds(1);
    EXPECT_EQ(earned, 0);
    EXPECT_FALSE(initCallback);
}

TEST_F(AdMgrTest, WithRemoveAdsOnlyRewardedAdsLoadAndShow) {
    StartAds(true);
    // There is no load or create event at all: the setting stops these formats before the network
    // is asked, instead of hiding ads that were already fetched.
    EXPECT_TRUE(Ad("app_open", "load").empty());
    EXPECT_TRUE(Ad("inter", "load").empty());
    EXPECT_TRUE(Ad("banner", "create").empty());
    auto rewardLoads = Ad("reward", "load");
    ASSERT_EQ(rewardLoads.size(), 1u);
    // Right after the SDK reports in, not 3 s later.
    EXPECT_EQ(rewardLoads[0]["frame"], Events("ad")[1]["frame"]);

    int done = 0;
    ads->OnInterstitialView([&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(ads->IsAppOpenAdsReady());
    // An explicit request to show the banner is ignored as well while ads are removed.
    ads->OnBannerView(true);
    EXPECT_TRUE(Ad("banner", "show").empty());
    int earned = 0;
    ads->OnRewardView([&] { ++earned; }, nullptr);
    Frame();
    EXPECT_TRUE(AdSandbox::IsFullScreenShown());
    Seconds(AdSandbox::model().rewardAfterSeconds + 0.1);
    EXPECT_EQ(earned, 1);
    GameSettingMgr::IsRemoveAd(false);
}

TEST_F(AdMgrTest, AppOpenIsNotReadyWhileAnyFullScreenAdIsOnScreen) {
    StartAds();
    for (const char* kind : {"inter", "reward", "app_open"}) {
        SCOPED_TRACE(kind);
        // From the second round on, this also proves that readiness came back after the previous
        // ad was closed.
        ASSERT_TRUE(ads->IsAppOpenAdsReady());
        std::string k = kind;
        if (k == "inter") {
            // Unsets the stamp so the spacing cannot refuse this interstitial, whatever was shown
            // before it.
            ads->TimeShowAds(-1);
            ads->OnInterstitialView(nullptr);
        } else if (k == "reward") {
            ads->OnRewardView(nullptr, nullptr);
        } else {
            ads->ShowAdIfReady(nullptr);
        }
        Frame();
        ASSERT_TRUE(AdSandbox::IsFullScreenShown());
        Seconds(2.1);  // an app-open ad is loaded again meanwhile
        EXPECT_FALSE(ads->IsAppOpenAdsReady());
        CloseAd();
        Seconds(2.1);
    }
}

TEST_F(AdMgrTest, AnAppOpenAdThatFailsToDisplayEndsLikeAClosedOne) {
    StartAds();
    AdSandbox::FailNextDisplay(AdKind::AppOpen);
    int done = 0;
    ads->ShowAdIfReady([&] { ++done; });
    Frames(2);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Adapter().isShowingAds);
    // The second load shows that a failed display fetches a replacement, as a close does.
    EXPECT_EQ(Ad("app_open", "load").size(), 2u);
}

TEST_F(AdMgrTest, EachPaidImpressionGivesOneRecordInUsd) {
    StartAds();
    ads->OnInterstitialView(nullptr);
    Frame();
    CloseAd();
    ads->OnRewardView(nullptr, nullptr);
    Frame();
    Seconds(AdSandbox::model().rewardAfterSeconds);
    CloseAd();
    ASSERT_EQ(revenue.size(), 2u);
    EXPECT_EQ(revenue[0].AdFormat, "INTER");
    EXPECT_EQ(revenue[0].AdUnitIdentifier, "test-max-inter");
    // The amount must arrive exactly as the sandbox model states it, with no scaling on this path.
    EXPECT_DOUBLE_EQ(revenue[0].Revenue, AdSandbox::model().inter.revenue);
    EXPECT_EQ(revenue[1].AdFormat, "REWARDED");
    for (const auto& r : revenue) EXPECT_EQ(r.CurrentcyCode, "USD");
    EXPECT_EQ(analytics, std::vector<std::string>{"reward_intertitials status=show_complete"});
    EXPECT_EQ(Ad("inter", "revenue").size(), 1u);
    EXPECT_EQ(Ad("reward", "revenue").size(), 1u);
}

TEST_F(AdMgrTest, AMissingAdConfigIsOneErrorThenNoAdIsEverReady) {
    // The root is changed before OnInit because the configuration is read there.
    engine::AssetStore::SetRoot(std::string(VT_BINARY_DIR) + "/no-such-assets");
    engine::LogCapture log;
    ads->OnInit(nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no-such-assets/AdConfig.json"));
    // With no adapter created, Adapter() must not be called in this test, since it dereferences
    // the result of a cast on this pointer.
    EXPECT_EQ(ads->_ad, nullptr);
    int inter = 0, failed = 0, appOpen = 0;
    ads->OnInterstitialView([&] { ++inter; });
    ads->OnRewardView(nullptr, [&] { ++failed; });
    ads->ShowAdIfReady([&] { ++appOpen; });
    ads->OnBannerView(true);
    // Each of the three requests runs its fallback at once, giving 1 + 1 + 1; the banner request
    // has no callback and simply does nothing.
    EXPECT_EQ(inter + failed + appOpen, 3);
    // Five seconds outlast the 3 s wait before the first loads, so a start that was merely delayed
    // would show up in the trace.
    Seconds(5);
    EXPECT_TRUE(Events("ad").empty());
}

}  // namespace
}  // namespace Varnexa
