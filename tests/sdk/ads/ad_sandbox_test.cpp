/*
 * Drives the simulated ad device through a stepped world and checks what an app would notice:
 * which loads fill, when an ad may be closed or pays its reward, who gets the back key, and in
 * what order delayed calls run. AdSandbox is called through static functions, but its state
 * belongs to the current engine::World, so the fixture's world gives each test a fresh device.
 * Time moves only when Seconds steps that world, so tests set the model or mode first, then load
 * or show, then step before looking at results.
 */
#include "sdk/ads/ad_sandbox.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/asset_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "sdk/ads/mediation_sdk.hpp"
#include "sdk/ads/mobile_ads.hpp"
#include "tests/sdk/sdk_fixture.hpp"

namespace sdk::ads {
namespace {

class AdSandboxTest : public sdk::testing::ScratchTest {
protected:
    // Has to exist before a test body touches AdSandbox, whose fill mode, queued failures and
    // pending calls go with the world.
    engine::World world;
    void Seconds(double s) {
        // Steps in frames of 1/60 s. Adding 0.5 rounds to the nearest frame, so a product that
        // lands just under a whole number does not lose one: 2.9 s gives 174 steps and 0.25 s
        // gives 15.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) world.Step(1.0 / 60);
    }
    // Configures from a fill model file holding `json` (none: no file).
    void ConfigureWith(const std::string& json) {
        std::filesystem::create_directories(folder / "Config");
        if (!json.empty()) Write(folder / "Config" / "AdFill.json", json);
        // The file and the asset root must both be in place before Configure, which reads the
        // model and logs its problems during the call.
        engine::AssetStore::SetRoot(folder);
        AdSandbox::Configure(1, FillMode::Default);
    }
    // How many of `n` loads of `kind` fill.
    int Fills(AdKind kind, int n) {
        int filled = 0;
        for (int i = 0; i < n; ++i) filled += AdSandbox::DrawFill(kind) ? 1 : 0;
        return filled;
    }
};

TEST_F(AdSandboxTest, AMalformedFillModelIsNamedAndNothingFills) {
    struct Case {
        const char* name;
        const char* json;
        const char* problem;
    };
    // The crossed latencies are reward's, yet the loop counts fills of Inter: one bad entry
    // rejects the whole model, not just its own ad kind.
    for (const Case& c :
         {Case{"not JSON", "{", "is not valid JSON"},
          Case{"a wrong type", R"({"inter": {"fillRate": "high"}})", "fillRate"},
          Case{"a rate above 1", R"({"inter": {"fillRate": 1.5}})", "inter.fillRate must be between 0 and 1"},
          Case{"latencies crossed", R"({"reward": {"loadLatencyMin": 3, "loadLatencyMax": 1}})",
               "reward: loadLatencyMin"}}) {
        SCOPED_TRACE(c.name);
        // Must be alive before ConfigureWith, because the errors are logged while it configures.
        engine::LogCapture log;
        ConfigureWith(c.json);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Config/AdFill")) << c.name;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.problem)) << c.name;
        EXPECT_EQ(Fills(AdKind::Inter, 50), 0);
    }
}

TEST_F(AdSandboxTest, TheFillModeAndScriptedAnswersOverrideTheModel) {
    ConfigureWith(R"({"inter": {"fillRate": 0.5}})");
    int half = Fills(AdKind::Inter, 400);
    // At a rate of 0.5, 400 draws average 200 with a standard deviation of 10, so the bounds lie
    // five deviations out. For Reward, 0.9 gives an average of 360, well above 300.
    EXPECT_GT(half, 150);
    EXPECT_LT(half, 250);
    EXPECT_EQ(Fills(AdKind::Reward, 400) > 300, true);  // the default of 0.9 for the others
    AdSandbox::SetFillMode(FillMode::None);
    EXPECT_EQ(Fills(AdKind::Inter, 50), 0);
    // Unlike a queued display failure, a scripted answer is not used up: it holds for all 50
    // draws. It wins in both directions, filling under None here and refusing under All below,
    // while AppOpen, which has no answer, still follows the mode.
    AdSandbox::SetFillAnswer(AdKind::Inter, true);  // a scripted answer wins over the mode
    EXPECT_EQ(Fills(AdKind::Inter, 50), 50);
    AdSandbox::SetFillMode(FillMode::All);
    AdSandbox::SetFillAnswer(AdKind::Reward, false);
    EXPECT_EQ(Fills(AdKind::Reward, 50), 0);
    EXPECT_EQ(Fills(AdKind::AppOpen, 50), 50);
    // A queued display failure is used once.
    AdSandbox::FailNextDisplay(AdKind::Inter);
    EXPECT_TRUE(AdSandbox::DrawDisplayFailure(AdKind::Inter));
    EXPECT_FALSE(AdSandbox::DrawDisplayFailure(AdKind::Inter));
}

TEST_F(AdSandboxTest, TheCloseButtonComesAfterItsCountdownAndARewardOnlyAtTheEndOfItsOwn) {
    AdFill model;
    model.closeAfterSeconds = 3;
    model.rewardAfterSeconds = 5;
    AdSandbox::UseModel(model);
    int rewards = 0, closes = 0;
    FullScreenAd ad;
    ad.kind = AdKind::Reward;
    ad.rewarded = true;
    ad.onReward = [&] { ++rewards; };
    ad.onClosed = [&] { ++closes; };
    AdSandbox::ShowFullScreen(ad);
    // The checks sit 0.1 s either side of each deadline to stay clear of the exact frame: 2.9 and
    // 3.1 s around the close button at 3, then 4.9 and 5.1 s around the reward at 5.
    Seconds(2.9);
    EXPECT_FALSE(AdSandbox::CanClose());
    EXPECT_FALSE(AdSandbox::CloseFullScreen());
    Seconds(0.2);
    EXPECT_TRUE(AdSandbox::CanClose());
    Seconds(1.8);
    EXPECT_EQ(rewards, 0);
    Seconds(0.2);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(AdSandbox::CloseFullScreen());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(AdSandbox::IsFullScreenShown());
    // Stepping on after the close shows that the reward is not paid a second time.
    Seconds(10);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdSandboxTest, AUnitHoldsOneAdWhichShowingUsesUp) {
    AdSandbox::SetFillMode(FillMode::All);
    std::vector<std::string> events;
    MediationCallbacks::Interstitial.OnAdLoadedEvent +=
        [&](const std::string& unit, const MediationAdInfo&) { events.push_back("loaded " + unit); };
    MediationCallbacks::Interstitial.OnAdDisplayFailedEvent +=
        [&](const std::string&, const MediationErrorInfo& error, const MediationAdInfo&) {
            events.push_back("failed " + error.Message);
        };
    MediationSdk::LoadInterstitial("u");
    MediationSdk::LoadInterstitial("u");  // while loading: answered by the load in flight
    EXPECT_FALSE(MediationSdk::IsInterstitialReady("u"));
    Seconds(2.1);
    EXPECT_TRUE(MediationSdk::IsInterstitialReady("u"));
    EXPECT_EQ(events, std::vector<std::string>{"loaded u"});
    MediationSdk::ShowInterstitial("u");
    // The unit stops being ready as soon as the show is requested, before the world steps.
    EXPECT_FALSE(MediationSdk::IsInterstitialReady("u"));
    Seconds(0.1);
    EXPECT_TRUE(AdSandbox::IsFullScreenShown());
    // The first ad is still on screen, yet the failure is "No ad ready": a missing ad is reported
    // ahead of a busy screen. The next test has an ad loaded and gets the other message.
    MediationSdk::ShowInterstitial("u");  // nothing loaded any more
    Seconds(0.1);
    EXPECT_EQ(events.back(), "failed No ad ready");
}

TEST_F(AdSandboxTest, OneFullScreenAdAtATimeASecondShowOfEitherNetworkFailsAndKeepsItsAd) {
    AdSandbox::SetFillMode(FillMode::All);
    std::vector<std::string> failures;
    MediationCallbacks::Interstitial.OnAdDisplayFailedEvent +=
        [&](const std::string&, const MediationErrorInfo& error, const MediationAdInfo&) {
            failures.push_back(error.Message);
        };
    std::shared_ptr<RewardedInterstitialAd> second;
    RewardedInterstitialAd::Load("ri", {}, [&](std::shared_ptr<RewardedInterstitialAd> ad, const AdError*) {
        second = std::move(ad);
    });
    MediationSdk::LoadInterstitial("u");
    // Both loads finish as the world steps, and the refusals below mean something only if each
    // network really holds an ad.
    Seconds(3);
    ASSERT_TRUE(second);
    ASSERT_TRUE(MediationSdk::IsInterstitialReady("u"));
    int firstCloses = 0;
    FullScreenAd first;
    first.onClosed = [&] { ++firstCloses; };
    ASSERT_TRUE(AdSandbox::ShowFullScreen(first));
    EXPECT_FALSE(AdSandbox::ShowFullScreen(FullScreenAd{})) << "replaced the ad on screen";

    MediationSdk::ShowInterstitial("u");
    std::vector<std::string> secondFailures;
    second->OnAdFullScreenContentFailed +=
        [&](const AdError& error) { secondFailures.push_back(error.Message); };
    bool rewarded = false;
    second->Show([&](MobileAdsReward) { rewarded = true; });
    Seconds(0.1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Another fullscreen ad is already showing");
    ASSERT_EQ(secondFailures.size(), 1u);
    EXPECT_NE(secondFailures[0].find("another full-screen ad is showing"), std::string::npos);
    // Neither refused ad is used up; the first one closes as its own.
    EXPECT_TRUE(MediationSdk::IsInterstitialReady("u"));
    EXPECT_TRUE(second->CanShowAd());
    Seconds(10);
    EXPECT_TRUE(AdSandbox::CloseFullScreen());
    EXPECT_EQ(firstCloses, 1);
    // The interstitial refused earlier now shows without a new load, and the failure count stays
    // at 1.
    MediationSdk::ShowInterstitial("u");
    Seconds(0.1);
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_TRUE(AdSandbox::IsFullScreenShown());
    EXPECT_FALSE(rewarded);
}

TEST_F(AdSandboxTest, TheBackKeyGoesToTheAdOrFormInFrontWhichHoldsTheAppsInput) {
    AdFill model;
    model.closeAfterSeconds = 3;
    AdSandbox::UseModel(model);
    EXPECT_FALSE(AdSandbox::BackKey()) << "nothing in front: the key is the app's";
    EXPECT_FALSE(engine::Input::IsAppPaused());

    int closes = 0;
    FullScreenAd ad;
    ad.onClosed = [&] { ++closes; };
    AdSandbox::ShowFullScreen(ad);
    EXPECT_TRUE(engine::Input::IsAppPaused());
    // BackKey returns whether the key was taken, not whether something closed. Before the
    // countdown ends it returns true and the ad stays; after 3.1 s the same call closes it.
    EXPECT_TRUE(AdSandbox::BackKey()) << "taken while the close button is not up";
    EXPECT_TRUE(AdSandbox::IsFullScreenShown());
    Seconds(3.1);
    EXPECT_TRUE(AdSandbox::BackKey());
    EXPECT_FALSE(AdSandbox::IsFullScreenShown());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(engine::Input::IsAppPaused());

    std::vector<bool> choices;
    AdSandbox::ShowConsentForm([&](bool consented) { choices.push_back(consented); });
    EXPECT_TRUE(engine::Input::IsAppPaused());
    // The form takes the key too but never closes on it; only ChooseConsent does that, and it
    // gives the app its input back.
    EXPECT_TRUE(AdSandbox::BackKey());
    EXPECT_TRUE(AdSandbox::IsConsentFormShown()) << "the form waits for a choice";
    EXPECT_TRUE(AdSandbox::ChooseConsent(false));
    EXPECT_EQ(choices, std::vector<bool>{false});
    EXPECT_FALSE(engine::Input::IsAppPaused());
}

TEST_F(AdSandboxTest, PendingCallsRunInDeadlineOrderAndResetDropsThem) {
    std::vector<std::string> ran;
    AdSandbox::After(0.5, [&] { ran.push_back("late"); });
    AdSandbox::After(0.2, [&] {
        ran.push_back("early");
        AdSandbox::After(0.1, [&] { ran.push_back("from early"); });  // set while calls are running
    });
    AdSandbox::After(0.2, [&] { ran.push_back("early, set after"); });
    // At 0.25 s both calls due at 0.2 have run, in the order they were set. The nested one counts
    // from when "early" ran, so it is due near 0.3 and comes before "late" at 0.5, although "late"
    // was set first.
    Seconds(0.25);
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "early, set after"}));
    Seconds(0.5);
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "early, set after", "from early", "late"}));

    AdSandbox::After(0.2, [&] { ran.push_back("dropped"); });
    AdSandbox::Reset();
    // Reset drops what was pending but leaves the queue usable, so a call set afterwards still
    // runs.
    AdSandbox::After(0.1, [&] { ran.push_back("after the reset"); });
    Seconds(0.5);
    EXPECT_EQ(ran.back(), "after the reset");
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "dropped"), 0);
}

// Uses plain TEST because the fixture would add a world of its own around these two.
TEST(AdSandboxRun, EachWorldStartsFromAFreshDeviceAndTheOuterOneIsBackWhenAnInnerEnds) {
    engine::World outer;
    AdSandbox::SetFillMode(FillMode::None);
    AdSandbox::FailNextDisplay(AdKind::Inter);
    {
        engine::World inner;
        // This draw must not use up the failure queued in the outer world, which is still there to
        // be drawn once the inner one ends.
        EXPECT_FALSE(AdSandbox::DrawDisplayFailure(AdKind::Inter)) << "the other world's override";
        AdSandbox::SetFillMode(FillMode::All);
        EXPECT_TRUE(AdSandbox::DrawFill(AdKind::Inter));
    }
    EXPECT_FALSE(AdSandbox::DrawFill(AdKind::Inter)) << "the inner world's fill mode stayed";
    EXPECT_TRUE(AdSandbox::DrawDisplayFailure(AdKind::Inter));
}

}  // namespace
}  // namespace sdk::ads
