/*
 * Runs the rewarded interstitial and the banner on the mobile ads SDK. OnInit sets the SDK options
 * and starts initialisation; its completion callback requests the first interstitial and, if this
 * network is to supply the banner, creates it and starts the reload loop. A loaded interstitial is
 * stored and given handlers that request its successor once it closes or fails to open. The SDK
 * calls back later, so callbacks that need the component hold an engine::Ref and check it before
 * use. Paid values are turned into records and sent to the analytics dispatcher.
 */
#include "game/ads/admob_ads.hpp"

#include <sstream>

#include "engine/core/log.hpp"
#include "engine/device/connectivity.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/analytics/analytics_mgr.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "sdk/ads/consent_sdk.hpp"
#include "sdk/ads/mobile_ads.hpp"

namespace Varnexa {

using namespace sdk::ads;

namespace {
// Record puts these strings into both AdFormat and Placement, so changing the spelling changes
// what analytics receives.
constexpr const char* kRewardInter = "reward_intertitials";
constexpr const char* kBanner = "banner_collapse";

// With no dispatcher alive the record is dropped, not queued.
void SendRevenue(const AdInforParam& record) {
    if (AnalyticsMgr* analytics = AnalyticsMgr::Instance()) analytics->OnAdRevenue(record);
}

// Default stream formatting gives six significant digits without trailing zeros: 1.0 becomes "1",
// where std::to_string would give "1.000000".
std::string Text(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
}  // namespace

AdInforParam AdmobAds::Record(const char* format, const char* unit, const AdValue& value) {
    AdInforParam record;
    record.AdFormat = format;
    record.AdUnitIdentifier = unit;
    record.NetworkName = "admob";
    record.NetworkPlacement = "admob";
    record.Placement = format;
    // The division is done in float and only then widened: 2500 micro-units become about 0.0025.
    // Above 16,777,216 micro-units (about 16.78 currency units) the cast to float may already
    // round the count.
    record.Revenue = static_cast<double>(static_cast<float>(value.Value) / 1000000.0f);
    record.CurrentcyCode = value.CurrencyCode;
    return record;
}

void AdmobAds::OnDestroy() {
    SingletonBehaviour::OnDestroy();
    // Back to absent, so a later component can initialise again; left at false or true,
    // InitializeAdNetworkSdk would return at once.
    _isInitialized->reset();
    MobileAds::Reset();
}

void AdmobAds::OnInit() {
    // Reserved before the first load, whose failure handler writes into this buffer.
    loadFailure_.reserve(256);
    MobileAds::SetiOSAppPauseOnBackground(true);
    // Set before initialisation because the event handlers change component fields and start loads
    // without any lock.
    MobileAds::RaiseAdEventsOnMainThread = true;
    InitializeAdNetworkSdk();
}

void AdmobAds::InitializeAdNetworkSdk() {
    // Tests presence, not value: false (still initialising) blocks a second start just as true
    // does.
    if (_isInitialized->has_value()) return;
    _isInitialized = false;
    engine::Log::Info("Mobile ads initialization started.");
    engine::Ref<AdmobAds> self(this);
    MobileAds::Initialize([self](const InitializationStatus* status) {
        if (!status) {
            engine::Log::Error("Mobile ads initialization failed.");
            // Absent again, so the next OnInit can retry; false would block it for good.
            _isInitialized->reset();
            return;
        }
        for (const auto& [name, adapter] : status->getAdapterStatusMap()) {
            // Adapter states are only logged; one that is not ready does not hold back the loads
            // below.
            engine::Log::Info("Adapter " + name + " is " +
                              (adapter.InitializationState == AdapterState::Ready ? "Ready" : "NotReady"));
        }
        engine::Log::Info("Mobile ads initialization complete.");
        _isInitialized = true;
        AdmobAds* admob = self.Get();
        if (!admob) return;
        admob->LoadAd();
        AdMgr* ads = AdMgr::Instance();
        // ApplovinAds takes the banner when the type is "max", this class for any other type. The
        // shared flag is claimed before the banner is created, so the two never both make one.
        if (GameSettingMgr::_Banner_Type() != "max" && ads && !ads->_IsBannerLoaded) {
            ads->_IsBannerLoaded = true;
            admob->LoadBannerAd();
            admob->StartCoroutine(admob->OnReloadBanner());
        }
    });
}

void AdmobAds::LoadAd() {
    engine::Log::Info("Loading rewarded interstitial ad.");
    engine::Ref<AdmobAds> self(this);
    RewardedInterstitialAd::Load(
        _adUnitId, AdRequest{}, [self](std::shared_ptr<RewardedInterstitialAd> ad, const LoadAdError* error) {
            if (error) {
                AdmobAds* admob = self.Get();
                // Stands in for the member buffer when the component is gone, so the failure is
                // still logged.
                std::string gone;
                std::string& line = admob ? admob->loadFailure_ : gone;
                line.assign("Rewarded interstitial ad failed to load an ad with error : ");
                error->AppendTo(line);
                engine::Log::Error(line);
                return;
            }
            if (!ad) {
                engine::Log::Error(
                    "Unexpected error: Rewarded interstitial load event fired with null "
                    "ad and null error.");
                return;
            }
            engine::Log::Info("Rewarded interstitial ad loaded with response : " +
                              ad->GetResponseInfo().ToString());
            AdmobAds* admob = self.Get();
            if (!admob) return;
            // Replaces the previous ad, which is released here unless something else still shares
            // it.
            admob->_rewardedInterstitialAd = ad;
            admob->RegisterEventHandlers(ad);
        });
}

// Called once per loaded ad, as each load brings a new object; a second call on the same ad would
// report its revenue twice. The handlers do not capture `ad`, since an ad owning a pointer to
// itself would never be freed.
void AdmobAds::RegisterEventHandlers(const std::shared_ptr<RewardedInterstitialAd>& ad) {
    engine::Ref<AdmobAds> self(this);
    auto reload = [self] {
        if (AdmobAds* admob = self.Get()) admob->LoadAd();
    };
    ad->OnAdPaid += [](const AdValue& value) {
        engine::Log::Info("Rewarded interstitial ad paid " + std::to_string(value.Value) + " " +
                          value.CurrencyCode + ".");
        SendRevenue(Record(kRewardInter, _adUnitId, value));
    };
    ad->OnAdPaid += [](const AdValue&) {};
    ad->OnAdImpressionRecorded +=
        [] { engine::Log::Info("Rewarded interstitial ad recorded an impression."); };
    ad->OnAdClicked += [] { engine::Log::Info("Rewarded interstitial ad was clicked."); };
    ad->OnAdFullScreenContentOpened +=
        [] { engine::Log::Info("Rewarded interstitial ad full screen content opened."); };
    // The next ad is requested on closing whether or not the reward was earned.
    ad->OnAdFullScreenContentClosed += [reload] {
        engine::Log::Info("Rewarded interstitial ad full screen content closed.");
        reload();
    };
    ad->OnAdFullScreenContentFailed += [reload](const AdError& error) {
        engine::Log::Error("Rewarded interstitial ad failed to open full screen content with error : " +
                           error.ToString());
        reload();
    };
}

// An absent or false state gives false. Consent is not asked here, so ShowAd can still refuse
// after this returned true.
bool AdmobAds::IsReadyShow() const {
    return _isInitialized == true && _rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd();
}

void AdmobAds::ShowAd(Action onComplete) {
    // Not before the consent form has been answered where consent is required.
    if (!sdk::ads::ConsentInformation::CanRequestAds()) {
        engine::Log::Error("Rewarded interstitial ad is not ready yet.");
        return;
    }
    if (_rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd()) {
        // Runs when the reward is earned, not when the ad closes; an ad left early never calls
        // `onComplete`.
        _rewardedInterstitialAd->Show([onComplete](const MobileAdsReward& reward) {
            engine::Log::Info("Rewarded interstitial ad rewarded : " + Text(reward.Amount));
            if (onComplete) onComplete();
        });
        return;
    }
    engine::Log::Error("Rewarded interstitial ad is not ready yet.");
}

void AdmobAds::LogResponseInfo() const {
    if (_rewardedInterstitialAd) engine::Log::Info(_rewardedInterstitialAd->GetResponseInfo().ToString());
}

void AdmobAds::LoadBannerAd() {
    // Read before the old view is destroyed, since the pointer is null afterwards.
    bool recreation = _bannerAd != nullptr;
    if (_bannerAd) {
        _bannerAd->Destroy();
        _bannerAd.reset();
    }
    AdSize size = AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
    _bannerAd = std::make_unique<BannerView>(_bannerAdId, size, AdPosition::Bottom);
    // HasBanner reads this static reference instead of looking up the instance.
    bannerOwner_ = engine::Ref<AdmobAds>(this);
    // Attached to each new view before its load starts, as handlers do not carry over from the
    // destroyed one.
    _bannerAd->OnAdPaid += [](const AdValue& value) {
        engine::Log::Info("Banner view paid " + std::to_string(value.Value) + " " + value.CurrencyCode + ".");
        SendRevenue(Record(kBanner, _bannerAdId, value));
    };
    // Only the run's first banner is asked for as collapsible, so it alone opens expanded over the
    // screen; a re-created one comes back as the plain strip and leaves the weapon's controls free.
    AdRequest request;
    if (!recreation) request.Extras["collapsible"] = "bottom";
    _bannerAd->LoadAd(request);
}

// The first re-creation falls due after 5 + 20 = 25 s, the next after 45 s and 65 s. An offline
// turn is skipped, leaving the current banner up until the next check. The loop has no exit of its
// own and relies on its component to end it.
engine::Routine AdmobAds::OnReloadBanner() {
    co_await engine::WaitForSeconds(5);
    for (;;) {
        co_await engine::WaitForSeconds(20);
        if (engine::Connectivity::internetReachability() != engine::NetworkReachability::NotReachable)
            LoadBannerAd();
    }
}

// Acts only on the view that exists at the call; one re-created by LoadBannerAd starts without
// these handlers.
void AdmobAds::ListenToAdEvents() {
    if (!_bannerAd) return;
    BannerView& banner = *_bannerAd;
    banner.OnBannerAdLoaded += [&banner] {
        engine::Log::Info("Banner view loaded an ad with response : " + banner.GetResponseInfo().ToString());
    };
    banner.OnBannerAdLoadFailed += [](const LoadAdError& error) {
        engine::Log::Error("Banner view failed to load an ad with error : " + error.ToString());
    };
    banner.OnAdPaid += [](const AdValue& value) {
        engine::Log::Info("Banner view paid " + std::to_string(value.Value) + " " + value.CurrencyCode + ".");
        SendRevenue(Record(kBanner, _bannerAdId, value));
    };
    banner.OnAdImpressionRecorded += [] { engine::Log::Info("Banner view recorded an impression."); };
    banner.OnAdClicked += [] { engine::Log::Info("Banner view was clicked."); };
    banner.OnAdFullScreenContentOpened +=
        [] { engine::Log::Info("Banner view full screen content opened."); };
    banner.OnAdFullScreenContentClosed +=
        [] { engine::Log::Info("Banner view full screen content closed."); };
}

}  // namespace Varnexa
