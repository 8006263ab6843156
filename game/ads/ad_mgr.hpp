#pragma once
// The app's single entry point for advertisements. This build has no ad network yet: no adapter
// exists, so every request behaves as "no ad ready" — the interstitial and app-open callbacks run
// at once, a rewarded request runs its failure callback at once, and banner requests do nothing.
#include "game/design_pattern/singleton.hpp"
#include "game/utilities/actions.hpp"

namespace Varnexa {

class AdMgr : public Base::DesignPattern::SingletonBehaviour<AdMgr> {
public:
    // Engine time (seconds) when the last full-screen ad ended; -1: none yet.
    float _timeShowAd = -1;
    // Set by whichever adapter creates a banner first, so at most one is created per run.
    bool _IsBannerLoaded = false;

    // Once, at start-up. `callBack` is accepted and never called.
    void OnInit(Action callBack);
    // Shows an interstitial when one may be shown now; `onShowAdCompleted` runs exactly once, when
    // it ends, or at once when none is shown.
    virtual void OnInterstitialView(Action onShowAdCompleted);
    // Shows a rewarded ad when one is ready: `onRewardSuccess` runs once the reward is earned,
    // `onRewardFail` when it could not be shown. With none ready `onRewardFail` runs at once (if set).
    virtual void OnRewardView(Action onRewardSuccess, Action onRewardFail);
    // Whether a rewarded ad is ready to show (never without an adapter).
    bool IsRewardReady() const;
    // Shows an app-open ad when one is ready; `onHiddentAppOpenAds` runs when it closes, or at once
    // (if set) when none is ready.
    virtual void ShowAdIfReady(Action onHiddentAppOpenAds);
    // Whether an app-open ad is ready to show.
    virtual bool IsAppOpenAdsReady() const;
    // true shows the banner, false hides it; nothing without an adapter.
    virtual void OnBannerView(bool value);
};

}  // namespace Varnexa
