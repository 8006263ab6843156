/*
 * Adapts the mediation SDK to the ad interface AdMgr uses. OnInit copies the key and unit ids from
 * the config, then starts the SDK, whose initialised event sets up each kind of ad: handlers
 * first, then the first load. From there the full-screen kinds keep themselves stocked: a load
 * resets the retry counter, a failed load is retried after a growing delay, and the end of a show
 * requests the next ad. Outcomes return through the callbacks passed to OnInit. The full-screen
 * kinds share isShowingAds, which keeps an app-open ad from being reported ready while another is
 * up.
 */
#include "game/ads/applovin_ads.hpp"

#include <cmath>

#include "engine/assets/asset_store.hpp"
#include "game/ads/ad_config.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/analytics/analytics_service.hpp"
#include "game/core/game_events_config.hpp"
#include "game/core/observer.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "sdk/ads/mediation_sdk.hpp"

namespace Varnexa {

using sdk::ads::MediationAdInfo;
using sdk::ads::MediationCallbacks;
using sdk::ads::MediationErrorInfo;
using sdk::ads::MediationSdk;

// The handlers registered below capture a bare `this`, so none may run after the adapter is gone.
ApplovinAds::~ApplovinAds() {
    MediationSdk::Reset();
}

void ApplovinAds::OnInit(bool isremoveads, Action onAppOpenAd, Action onInter, Action onRewardSuccess,
                         Action onRewardFail, RevenueAction onRevenuePaid, Action onCompleteInitAd) {
    // The ids must be in place before the SDK starts, as the loads and readiness checks below pass
    // them on. If the config does not load, the members keep the values they had.
    if (auto config = engine::AssetStore::LoadData<AdConfig>("AdConfig")) {
        config->OnChangeAdsConfig(BannerAdUnitId, InterstitialAdUnitId, RewardedAdUnitId, AppOpenAdUnitId,
                                  MediationSdkKey);
    }
    // Runs once, whether or not initialisation succeeded.
    MediationCallbacks::OnSdkInitializedEvent +=
        [this, isremoveads, onAppOpenAd, onInter, onRewardSuccess, onRewardFail, onRevenuePaid](const auto&) {
            // The flag is the value at start-up, captured by copy. With ads removed only rewarded
            // ads are set up, since the player asks for those.
            if (isremoveads) {
                InitializeRewardedAds(onRewardSuccess, onRewardFail, onRevenuePaid);
                return;
            }
            InitializeAppOpen(onAppOpenAd, onRevenuePaid);
            AdMgr* ads = AdMgr::Instance();
            if (!ads) return;
            // App-open loading has already begun; the other kinds follow 3 seconds later, and
            // until then AdMgr finds none of them ready. The wait runs on the AdMgr, which holds
            // this adapter in _ad, so the adapter must stay there until it ends.
            ads->StartCoroutine(
                AdMgr::DelayAction(3, [this, onInter, onRewardSuccess, onRewardFail, onRevenuePaid] {
                    InitializeInterstitialAds(onInter, onRevenuePaid);
                    InitializeRewardedAds(onRewardSuccess, onRewardFail, onRevenuePaid);
                    AdMgr* manager = AdMgr::Instance();
                    // The stored type is read after the delay. Claiming the flag first keeps
                    // AdmobAds from creating a second banner.
                    if (GameSettingMgr::_Banner_Type() == "max" && manager && !manager->_IsBannerLoaded) {
                        manager->_IsBannerLoaded = true;
                        InitializeBannerAds(onRevenuePaid);
                    }
                }));
        };
    // The handler is subscribed and the key set before the SDK starts, so the initialised event
    // cannot be missed.
    MediationSdk::SetSdkKey(MediationSdkKey);
    MediationSdk::InitializeSdk();
    // Runs as soon as InitializeSdk returns, without waiting for the initialised event.
    if (onCompleteInitAd) onCompleteInitAd();
}

// Doubles per failure up to a cap: attempt 1 waits 2 s, 2 waits 4 s, 3 waits 8 s, and 6 or more
// wait 64 s.
float ApplovinAds::RetryDelay(int attempt) {
    return static_cast<float>(std::pow(2.0, std::min(6, attempt)));
}

void ApplovinAds::RetryLater(int& attempt, Action reload) {
    // Raised through the reference before the delay is worked out, so a first failure waits 2 s
    // and not 1 s.
    ++attempt;
    try {
        AdMgr* ads = AdMgr::Instance();
        // Thrown only to reach the catch below, so that no exception leaves the SDK's event
        // handler.
        if (!ads) throw std::runtime_error("no AdMgr");
        ads->StartCoroutine(AdMgr::DelayAction(RetryDelay(attempt), std::move(reload)));
    } catch (...) {
        // Dropped: this failure gets no retry.
    }
}

AdInforParam ApplovinAds::Record(const MediationAdInfo& info) {
    AdInforParam record;
    record.AdUnitIdentifier = info.AdUnitIdentifier;
    record.AdFormat = info.AdFormat;
    record.NetworkName = info.NetworkName;
    record.NetworkPlacement = info.NetworkPlacement;
    record.Placement = info.Placement;
    // Passed on unscaled, unlike the micro-units AdmobAds::Record divides; the currency is fixed,
    // not read from `info`.
    record.Revenue = info.Revenue;
    record.CurrentcyCode = "USD";
    return record;
}

// Handlers are added, not replaced, so a second call would run each callback twice per event. The
// same holds for the other Initialize methods.
void ApplovinAds::InitializeAppOpen(Action OnHidden, RevenueAction OnRevenuePaid) {
    auto& events = MediationCallbacks::AppOpen;
    events.OnAdRevenuePaidEvent += [OnRevenuePaid](const std::string&, const MediationAdInfo& info) {
        if (OnRevenuePaid) OnRevenuePaid(Record(info));
    };
    events.OnAdHiddenEvent += [this, OnHidden](const std::string&, const MediationAdInfo&) {
        // Cleared before the callback, which may show another ad; clearing it afterwards would
        // wipe out that ad's flag.
        isShowingAds = false;
        if (OnHidden) OnHidden();
        MediationSdk::LoadAppOpenAd(AppOpenAdUnitId);
    };
    events.OnAdLoadedEvent += [this](const std::string&, const MediationAdInfo&) { appopenRetryAttempt = 0; };
    events.OnAdLoadFailedEvent += [this](const std::string&, const MediationErrorInfo&) {
        RetryLater(appopenRetryAttempt, [this] { MediationSdk::LoadAppOpenAd(AppOpenAdUnitId); });
    };
    // Not left stuck: a failed show ends like a closed one, and the next ad loads.
    events.OnAdDisplayFailedEvent +=
        [this, OnHidden](const std::string&, const MediationErrorInfo&, const MediationAdInfo&) {
            isShowingAds = false;
            if (OnHidden) OnHidden();
            MediationSdk::LoadAppOpenAd(AppOpenAdUnitId);
        };
    // Requested last, when the handlers for its result are in place.
    MediationSdk::LoadAppOpenAd(AppOpenAdUnitId);
}

void ApplovinAds::InitializeInterstitialAds(Action onHiddentCallBack, RevenueAction OnRevenuePaid) {
    auto& events = MediationCallbacks::Interstitial;
    events.OnAdLoadedEvent +=
        [this](const std::string&, const MediationAdInfo&) { interstitialRetryAttempt = 0; };
    events.OnAdLoadFailedEvent += [this](const std::string&, const MediationErrorInfo&) {
        RetryLater(interstitialRetryAttempt, [this] { LoadInterstitial(); });
    };
    events.OnAdDisplayFailedEvent +=
        [this, onHiddentCallBack](const std::string&, const MediationErrorInfo&, const MediationAdInfo&) {
            isShowingAds = false;
            // Reaches AdMgr::OnInter, which clears interUp_. Without it a failed display would
            // leave that flag set, and later interstitial requests would be passed over.
            if (onHiddentCallBack) onHiddentCallBack();
            LoadInterstitial();
        };
    events.OnAdHiddenEvent += [this, onHiddentCallBack](const std::string&, const MediationAdInfo&) {
        isShowingAds = false;
        if (onHiddentCallBack) onHiddentCallBack();
        // Observers are told only of an ad that was shown and closed, after the caller's callback
        // has run; a failed display sends no such event.
        if (auto* bus = Base::DesignPattern::Observer::Instance())
            bus->Notify(Base::DesignPattern::GameEventsConfig::OnShowInterComplete);
        LoadInterstitial();
    };
    events.OnAdRevenuePaidEvent += [OnRevenuePaid](const std::string&, const MediationAdInfo& info) {
        if (OnRevenuePaid) OnRevenuePaid(Record(info));
    };
    LoadInterstitial();
}

void ApplovinAds::LoadInterstitial() {
    MediationSdk::LoadInterstitial(InterstitialAdUnitId);
}

void ApplovinAds::InitializeRewardedAds(Action OnSuccess, Action OnFail, RevenueAction OnRevenuePaid) {
    auto& events = MediationCallbacks::Rewarded;
    events.OnAdLoadedEvent +=
        [this](const std::string&, const MediationAdInfo&) { rewardedRetryAttempt = 0; };
    events.OnAdLoadFailedEvent += [this](const std::string&, const MediationErrorInfo&) {
        RetryLater(rewardedRetryAttempt, [this] { LoadRewardedAd(); });
    };
    events.OnAdDisplayFailedEvent +=
        [this, OnFail](const std::string&, const MediationErrorInfo&, const MediationAdInfo&) {
            isShowingAds = false;
            if (OnFail) OnFail();
            LoadRewardedAd();
        };
    events.OnAdDisplayedEvent += [](const std::string&, const MediationAdInfo&) {};
    events.OnAdClickedEvent += [](const std::string&, const MediationAdInfo&) {};
    // Closing reports neither success nor failure: an ad left before its reward runs neither
    // callback.
    events.OnAdHiddenEvent += [this](const std::string&, const MediationAdInfo&) {
        isShowingAds = false;
        LoadRewardedAd();
    };
    // isShowingAds stays set here because the ad may still be on screen; the hidden event clears
    // it.
    events.OnAdReceivedRewardEvent += [OnSuccess](const std::string&, const auto&, const MediationAdInfo&) {
        if (OnSuccess) OnSuccess();
    };
    events.OnAdRevenuePaidEvent += [OnRevenuePaid](const std::string&, const MediationAdInfo& info) {
        if (OnRevenuePaid) OnRevenuePaid(Record(info));
        // Logged per paid impression, even when no revenue callback is set.
        AnalyticsService::LogEvent("reward_intertitials", {{"status", "show_complete"}});
    };
    LoadRewardedAd();
}

void ApplovinAds::LoadRewardedAd() {
    // A ready ad is kept and no second one requested.
    if (MediationSdk::IsRewardedAdReady(RewardedAdUnitId)) return;
    MediationSdk::LoadRewardedAd(RewardedAdUnitId);
}

void ApplovinAds::InitializeBannerAds(RevenueAction OnRevenuePaid) {
    MediationCallbacks::Banner.OnAdRevenuePaidEvent +=
        [OnRevenuePaid](const std::string&, const MediationAdInfo& info) {
            if (OnRevenuePaid) OnRevenuePaid(Record(info));
        };
    MediationSdk::CreateBanner(BannerAdUnitId, sdk::ads::BannerPosition::BottomCenter);
    MediationSdk::SetBannerExtraParameter(BannerAdUnitId, "adaptive_banner", "true");
    MediationSdk::SetBannerBackgroundColor(BannerAdUnitId, engine::Color(0, 0, 0, 1));
    isBannerCreated = true;
    // Honours a show request made before the banner existed: asked for 1 s after initialisation,
    // it is only remembered, then carried out when the banner is created after 3 s. A hide in
    // between cancels it.
    if (isBannerShowRequested) MediationSdk::ShowBanner(BannerAdUnitId);
}

bool ApplovinAds::IsAppOpenAdsReady() {
    if (isShowingAds) return false;
    return MediationSdk::IsAppOpenAdReady(AppOpenAdUnitId);
}

void ApplovinAds::OnShowAppOpenAds() {
    // Set before the SDK call, so a failure reported during that call can still clear it; the
    // other way round it would stay stuck at true.
    isShowingAds = true;
    MediationSdk::ShowAppOpenAd(AppOpenAdUnitId);
}

bool ApplovinAds::IsInterReady() {
    return MediationSdk::IsInterstitialReady(InterstitialAdUnitId);
}

void ApplovinAds::OnShowInter() {
    isShowingAds = true;
    MediationSdk::ShowInterstitial(InterstitialAdUnitId);
}

bool ApplovinAds::IsRewardReady() {
    return MediationSdk::IsRewardedAdReady(RewardedAdUnitId);
}

void ApplovinAds::OnShowReward() {
    isShowingAds = true;
    MediationSdk::ShowRewardedAd(RewardedAdUnitId);
}

void ApplovinAds::OnShowBanner() {
    isBannerShowRequested = true;
    if (isBannerCreated) MediationSdk::ShowBanner(BannerAdUnitId);
}

void ApplovinAds::OnHideBanner() {
    isBannerShowRequested = false;
    if (isBannerCreated) MediationSdk::HideBanner(BannerAdUnitId);
}

}  // namespace Varnexa
