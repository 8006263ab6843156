#pragma once
// The ad manager's network: the mediation SDK. Initialises it with the key and ad unit ids of
// "AdConfig"; once the SDK reports in, loads app-open ads at once and, 3 seconds later,
// interstitials, rewarded ads and (banner type "max") the one banner; with the remove-ads flag on
// at start only rewarded ads. Reloads after every show, retries failed loads after 2, 4, 8, 16,
// 32, 64, 64... seconds, reports each ad's end through the manager's callbacks, publishes
// "OnShowInterComplete" when an interstitial is closed, and turns each paid impression into an
// AdInforParam in USD.
//
// An app-open ad that fails to display is handled like an interstitial's display failure: the
// showing flag clears, the manager's app-open callback runs and the next load starts, so the
// caller (the loading screen) is never left waiting. A banner shown before it exists (the loading
// screen switches it on as soon as the main scene is up, which an early app-open ad can bring
// before the banner's delayed creation) appears once it is created, instead of never.
#include <string>

#include "game/ads/i_ad.hpp"

namespace sdk::ads {
struct MediationAdInfo;
}

namespace Varnexa {

class ApplovinAds : public IAd {
public:
    std::string MediationSdkKey;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string BannerAdUnitId;
    std::string AppOpenAdUnitId;
    // True from a show request until that full-screen ad is closed or fails to display; shared by
    // the three formats.
    bool isShowingAds = false;
    int interstitialRetryAttempt = 0;  // load failures since the last successful load
    int rewardedRetryAttempt = 0;
    int appopenRetryAttempt = 0;
    // The banner's wanted visibility, kept from before it exists.
    bool isBannerShowRequested = false;
    bool isBannerCreated = false;

    // The SDK's event lists hold this adapter's handlers; the adapter lives for the run, so the
    // SDK is shut down with it.
    ~ApplovinAds() override;

    void OnInit(bool isremoveads, Action onAppOpenAd, Action onInter, Action onRewardSuccess,
                Action onRewardFail, RevenueAction onRevenuePaid, Action onCompleteInitAd) override;
    bool IsRewardReady() override;
    bool IsInterReady() override;
    void OnShowInter() override;
    void OnShowBanner() override;
    void OnShowReward() override;
    void OnShowAppOpenAds() override;
    void OnHideBanner() override;
    // False while a full-screen ad of this adapter is on screen.
    bool IsAppOpenAdsReady() override;

    void InitializeAppOpen(Action OnHidden, RevenueAction OnRevenuePaid);
    void InitializeInterstitialAds(Action onHiddentCallBack, RevenueAction OnRevenuePaid);
    void LoadInterstitial();
    void InitializeRewardedAds(Action OnSuccess, Action OnFail, RevenueAction OnRevenuePaid);
    // Loads a rewarded ad unless one is ready.
    void LoadRewardedAd();
    void InitializeBannerAds(RevenueAction OnRevenuePaid);

    // The wait before the reload after `attempt` consecutive failures: 2^min(6, attempt) seconds.
    static float RetryDelay(int attempt);

private:
    // Counts a failure and schedules `reload` after the back-off wait on the ad manager.
    void RetryLater(int& attempt, Action reload);
    static AdInforParam Record(const sdk::ads::MediationAdInfo& info);
};

}  // namespace Varnexa
