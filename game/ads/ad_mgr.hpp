#pragma once
// The app's single entry point for advertisements. It decides whether an ad may be shown now (the
// stored remove-ads flag, the run-time show-ads flag, the spacing between interstitials, the
// network's readiness), hands the request to the mediation adapter, keeps one pending callback per
// kind of ad until the adapter reports the end of that ad, and passes every paid impression on to
// the analytics dispatcher.
//
// The stamp: a shown full-screen ad's pending callback is the caller's callback followed by
// setting _timeShowAd to the engine time; so the stamp moves when an app-open ad is closed, when an
// interstitial is closed or fails to display, and when a reward is earned.
//
// Errors: without an adapter (before OnInit, or when "AdConfig" is missing) every request behaves
// as "no ad ready": interstitial and app-open callbacks run at once, a rewarded request runs its
// failure callback at once, banner requests do nothing.
#include <memory>

#include "engine/core/routine.hpp"
#include "game/ads/i_ad.hpp"
#include "game/core/actions.hpp"
#include "game/core/singleton.hpp"

namespace Varnexa {

class AdMgr : public Base::DesignPattern::SingletonBehaviour<AdMgr> {
public:
    // The adapter; null until OnInit has run (and for good when "AdConfig" is missing).
    std::unique_ptr<IAd> _ad;
    // Engine time (seconds) when the last full-screen ad ended; -1: none yet.
    float _timeShowAd = -1;
    // Set by whichever adapter creates a banner first, so at most one is created per run.
    bool _IsBannerLoaded = false;
    // Pending callbacks, one slot per kind; a new request replaces its kind's, and a callback stays
    // stored after it has run.
    Action _onInter;
    Action _onOpenAd;
    Action _onRewardSuccess;
    Action _onRewardFail;
    // The revenue sink handed to the adapter.
    RevenueAction _onRevenuePaid;

    // Minimum spacing between interstitials, in seconds (from AdConfig.AdTimeDelay).
    int _timeDelayAds() const { return timeDelayAds_; }
    void _timeDelayAds(int value) { timeDelayAds_ = value; }

    // Once, at start-up: the revenue relay, the config, the mediation adapter started with the
    // stored remove-ads flag. `callBack` is accepted and never called. A missing "AdConfig" is
    // logged as an error naming it, and no adapter is made.
    void OnInit(Action callBack);
    // Shows an interstitial when one may be shown now; `onShowAdCompleted` runs exactly once, when
    // it ends, or at once when none is shown (also while the last one asked for has not ended).
    virtual void OnInterstitialView(Action onShowAdCompleted);
    // Shows a rewarded ad when one is ready: `onRewardSuccess` runs once the reward is earned,
    // `onRewardFail` when it could not be shown. With none ready `onRewardFail` runs at once (if set).
    virtual void OnRewardView(Action onRewardSuccess, Action onRewardFail);
    // Whether a rewarded ad is ready to show (never without an adapter).
    bool IsRewardReady() const;
    // Shows an app-open ad when one is ready; `onHiddentAppOpenAds` runs when it closes, or at once
    // (if set) when none is ready.
    virtual void ShowAdIfReady(Action onHiddentAppOpenAds);
    // Whether an app-open ad is ready to show (never with the remove-ads flag on).
    virtual bool IsAppOpenAdsReady() const;
    // true shows the banner, false hides it; nothing without an adapter or with remove-ads on.
    virtual void OnBannerView(bool value);
    // Whether the banner was last asked to show (and could be: an adapter, no remove-ads).
    bool IsBannerOn() const { return bannerOn_; }

    // The adapter's event callbacks: each runs its kind's pending callback, if one is stored.
    void OnAppOpen();
    void OnInter();
    void OnRewardSuccess();
    void OnRewardFail();

    // Starts DelayAction(time, callback) on this component.
    void CallDeLayAction(float time, Action callback);
    // Waits `time` seconds of scaled engine time, then calls `callback` (if any). Holds nothing of
    // the manager, so whichever component runs it owns its life.
    static engine::Routine DelayAction(float time, Action callback);

    // True with no stamp yet, else once a third of the spacing (integer third) has passed since it.
    bool IsCanShowAds() const;
    void TimeShowAds(float value) { _timeShowAd = value; }

private:
    static void RunPending(const Action& pending);
    // `callback` followed by the stamp.
    Action Stamped(Action callback);

    int timeDelayAds_ = 0;
    bool bannerOn_ = false;
    bool interUp_ = false;  // an interstitial was asked for and has not ended yet
};

}  // namespace Varnexa
