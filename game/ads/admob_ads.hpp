#pragma once
// The second ad network, driven directly (not through the ad manager): the rewarded interstitial
// the gift dialog shows, and, when the stored banner type is not "max" and no banner exists yet,
// the app's banner: an adaptive banner at the bottom, re-created every 20 seconds while the
// device is online; the first of a run is collapsible (it opens expanded), the re-created ones not. Paid
// impressions go straight to the analytics dispatcher. The play view starts it each time it is shown; only
// the first start does any work.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/run_value.hpp"
#include "game/analytics/ad_infor_param.hpp"
#include "game/core/actions.hpp"
#include "game/core/singleton.hpp"
#include "sdk/ads/mobile_ads.hpp"

namespace Varnexa {

class AdmobAds : public Base::DesignPattern::SingletonBehaviour<AdmobAds> {
public:
    static constexpr const char* _adUnitId = "test-admob-reward-inter";
    std::shared_ptr<sdk::ads::RewardedInterstitialAd> _rewardedInterstitialAd;
    // Absent: not started (or failed); false: initialising; true: initialised. Each run's own.
    static inline engine::RunValue<std::optional<bool>> _isInitialized;
    std::unique_ptr<sdk::ads::BannerView> _bannerAd;
    static constexpr const char* _bannerAdId = "test-admob-banner";
    static constexpr const char* _nativeAdId = "test-admob-native";

    // Configures the SDK and starts its initialisation once.
    void OnInit();
    void InitializeAdNetworkSdk();
    void LoadAd();
    // Shows the loaded rewarded interstitial; `onComplete` runs once the reward is earned, never
    // when no ad is ready (that is logged as an error).
    void ShowAd(Action onComplete);
    bool IsReadyShow() const;
    void LogResponseInfo() const;
    void RegisterEventHandlers(const std::shared_ptr<sdk::ads::RewardedInterstitialAd>& ad);
    // (Re-)creates the banner; only the first creation of a run asks for a collapsible one.
    void LoadBannerAd();
    // Whether this network's banner exists (it shows itself once loaded); asks no scene, so it may
    // be read every frame.
    static bool HasBanner() {
        const AdmobAds* owner = bannerOwner_->Get();
        return owner && owner->_bannerAd;
    }
    // Waits 5 s, then every 20 s re-creates the banner while the device is online.
    engine::Routine OnReloadBanner();
    void ListenToAdEvents();

protected:
    // The SDK's state belongs to the run this component lives for.
    void OnDestroy() override;

private:
    // Whichever made the run's banner last.
    static inline engine::RunValue<engine::Ref<AdmobAds>> bannerOwner_;
    // The line about a failed load, built in place: a load that keeps failing (no fill) allocates
    // nothing to say so.
    std::string loadFailure_;

public:
    // A revenue record of this network: micro-units / 1 000 000, in 32-bit float as paid.
    static AdInforParam Record(const char* format, const char* unit, const sdk::ads::AdValue& value);
};

}  // namespace Varnexa
