#include "game/ads/ad_mgr.hpp"

#include <string>

#include "engine/assets/asset_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/ads/ad_config.hpp"
#include "game/ads/applovin_ads.hpp"
#include "game/analytics/analytics_mgr.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "sdk/ads/consent_sdk.hpp"

namespace Varnexa {

namespace {
constexpr const char* kAdConfig = "AdConfig";

// Where consent is required, no full-screen ad goes up before the user has answered the consent
// form: the ad would be shown on a choice not made, and the form would come up over it.
bool ConsentAllowsAds() {
    return sdk::ads::ConsentInformation::CanRequestAds();
}
}  // namespace

void AdMgr::OnInit(Action) {
    // Every record goes on to the analytics dispatcher.
    RevenueAction before = std::move(_onRevenuePaid);
    _onRevenuePaid = [before](const AdInforParam& adInfo) {
        if (before) before(adInfo);
        if (AnalyticsMgr* analytics = AnalyticsMgr::Instance()) analytics->OnAdRevenue(adInfo);
    };
    // A missing or unreadable config is a packaging fault: one error names it, and the app goes
    // on with no adapter (no ad ever ready) rather than stopping its start-up here.
    const std::string file = engine::AssetStore::DataFilePath(kAdConfig);
    if (!engine::AssetStore::Exists(file)) {
        engine::Log::Error("AdMgr.OnInit: the ad configuration \"" + std::string(kAdConfig) + "\" (" +
                           (engine::AssetStore::Root() / file).string() + ") is missing; no ads this run");
        return;
    }
    std::unique_ptr<AdConfig> config = engine::AssetStore::LoadData<AdConfig>(kAdConfig);
    if (!config) return;  // LoadData named the file and the problem
    _timeDelayAds(config->AdTimeDelay);
    _ad = std::make_unique<ApplovinAds>();
    bool removeAds = GameSettingMgr::IsRemoveAd();
    engine::Ref<AdMgr> self(this);
    auto relay = [self](auto method) {
        return [self, method] {
            if (AdMgr* ads = self.Get()) (ads->*method)();
        };
    };
    RevenueAction revenue = [self](const AdInforParam& adInfo) {
        if (AdMgr* ads = self.Get(); ads && ads->_onRevenuePaid) ads->_onRevenuePaid(adInfo);
    };
    _ad->OnInit(removeAds, relay(&AdMgr::OnAppOpen), relay(&AdMgr::OnInter), relay(&AdMgr::OnRewardSuccess),
                relay(&AdMgr::OnRewardFail), revenue, nullptr);
}

void AdMgr::RunPending(const Action& pending) {
    // A copy runs: the callback may make a new request of its kind, which replaces the slot.
    Action call = pending;
    if (call) call();
}

Action AdMgr::Stamped(Action callback) {
    engine::Ref<AdMgr> self(this);
    return [self, callback = std::move(callback)] {
        // The caller's callback first: code in it still sees the previous stamp.
        if (callback) callback();
        if (AdMgr* ads = self.Get()) ads->_timeShowAd = static_cast<float>(engine::Time::time());
    };
}

void AdMgr::OnInterstitialView(Action onShowAdCompleted) {
    // One interstitial of ours at a time: a request while the last one is still up goes on at once,
    // so the callback waiting for that ad is neither replaced (and lost) nor run twice.
    if (interUp_) {
        if (onShowAdCompleted) onShowAdCompleted();
        return;
    }
    bool show = !GameSettingMgr::IsRemoveAd() && _ad && GameSettingMgr::_IsShowAds() && ConsentAllowsAds() &&
                (_timeShowAd < 0 || static_cast<float>(engine::Time::time()) >
                                        _timeShowAd + static_cast<float>(_timeDelayAds())) &&
                _ad->IsInterReady();
    if (!show) {
        if (onShowAdCompleted) onShowAdCompleted();
        return;
    }
    _onInter = Stamped(std::move(onShowAdCompleted));
    interUp_ = true;
    _ad->OnShowInter();
}

void AdMgr::OnRewardView(Action onRewardSuccess, Action onRewardFail) {
    if (!IsRewardReady() || !ConsentAllowsAds()) {
        if (onRewardFail) onRewardFail();
        return;
    }
    _onRewardSuccess = Stamped(std::move(onRewardSuccess));
    _onRewardFail = std::move(onRewardFail);
    _ad->OnShowReward();
}

bool AdMgr::IsRewardReady() const {
    return _ad && _ad->IsRewardReady();
}

void AdMgr::ShowAdIfReady(Action onHiddentAppOpenAds) {
    if (!_ad || !_ad->IsAppOpenAdsReady() || !ConsentAllowsAds()) {
        if (onHiddentAppOpenAds) onHiddentAppOpenAds();
        return;
    }
    _onOpenAd = Stamped(std::move(onHiddentAppOpenAds));
    _ad->OnShowAppOpenAds();
}

bool AdMgr::IsAppOpenAdsReady() const {
    return _ad && !GameSettingMgr::IsRemoveAd() && ConsentAllowsAds() && _ad->IsAppOpenAdsReady();
}

void AdMgr::OnBannerView(bool value) {
    if (!_ad || GameSettingMgr::IsRemoveAd()) return;
    bannerOn_ = value;
    if (value) {
        _ad->OnShowBanner();
    } else {
        _ad->OnHideBanner();
    }
}

void AdMgr::OnAppOpen() {
    RunPending(_onOpenAd);
}

void AdMgr::OnInter() {
    interUp_ = false;
    RunPending(_onInter);
}

void AdMgr::OnRewardSuccess() {
    RunPending(_onRewardSuccess);
}

void AdMgr::OnRewardFail() {
    RunPending(_onRewardFail);
}

void AdMgr::CallDeLayAction(float time, Action callback) {
    StartCoroutine(DelayAction(time, std::move(callback)));
}

engine::Routine AdMgr::DelayAction(float time, Action callback) {
    co_await engine::WaitForSeconds(time);
    if (callback) callback();
}

bool AdMgr::IsCanShowAds() const {
    if (_timeShowAd < 0) return true;
    return static_cast<float>(engine::Time::time()) > _timeShowAd + static_cast<float>(_timeDelayAds() / 3);
}

}  // namespace Varnexa
