#pragma once
// The second ad network's mobile ads SDK, as the app sees it: an initialisation with a completion
// handler, rewarded interstitial ads (load, can-show, show with a reward handler, events) and
// banner views (create at a position, load with a request, destroy, events). Paid values come in
// micro-units with a currency code.
//
// This build's SDK is simulated (sdk/ads/ad_sandbox.hpp): every call and event is an `ad` trace
// event with sdk "admob". Handlers run on the main thread, on frames after the call.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/run_value.hpp"
#include "sdk/ads/sdk_event.hpp"

namespace sdk::ads {

struct AdValue {
    int64_t Value = 0;  // micro-units of CurrencyCode
    std::string CurrencyCode;
};

struct AdError {
    int Code = 0;
    std::string Message;
    std::string ToString() const {
        std::string text;
        AppendTo(text);
        return text;
    }
    // ToString's text added to `out`, for a caller that reuses its buffer.
    void AppendTo(std::string& out) const {
        char code[16];
        int n = std::snprintf(code, sizeof code, "%d", Code);
        out += "Code: ";
        out.append(code, static_cast<size_t>(n > 0 ? n : 0));
        out += ", Message: ";
        out += Message;
    }
};
using LoadAdError = AdError;

struct ResponseInfo {
    std::string ResponseId;
    std::string AdapterClassName;
    std::string ToString() const {
        return "{ResponseId: " + ResponseId + ", MediationAdapterClassName: " + AdapterClassName + "}";
    }
};

struct MobileAdsReward {
    std::string Type;
    double Amount = 0;
};

// A request for an ad, with text extras ("collapsible" = "bottom" asks for a collapsible banner).
struct AdRequest {
    std::map<std::string, std::string> Extras;
};

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
    AdapterState InitializationState = AdapterState::Ready;
    std::string Description;
};

// What initialisation reports: each adapter class name with its status.
struct InitializationStatus {
    std::map<std::string, AdapterStatus> AdapterStatusMap;
    const std::map<std::string, AdapterStatus>& getAdapterStatusMap() const { return AdapterStatusMap; }
};

class MobileAds {
public:
    MobileAds() = delete;
    static void SetiOSAppPauseOnBackground(bool pause);
    static inline engine::RunValue<bool> RaiseAdEventsOnMainThread{false};  // each run's own
    // Starts initialisation; `onComplete` runs once on a later frame with the status (this
    // simulation always reports one).
    static void Initialize(std::function<void(const InitializationStatus*)> onComplete);
    // Back to a fresh start in this run (a fresh world starts so anyway).
    static void Reset();
};

class RewardedInterstitialAd : public std::enable_shared_from_this<RewardedInterstitialAd> {
public:
    using LoadHandler = std::function<void(std::shared_ptr<RewardedInterstitialAd>, const LoadAdError*)>;
    // Loads one ad for `adUnitId`; `handler` gets the ad or an error on a later frame.
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadHandler handler);

    bool CanShowAd() const { return !shown_; }
    // Shows the ad once; `onReward` runs when the user has earned the reward.
    void Show(std::function<void(MobileAdsReward)> onReward);
    const ResponseInfo& GetResponseInfo() const { return response_; }

    SdkEvent<AdValue> OnAdPaid;
    SdkEvent<> OnAdImpressionRecorded;
    SdkEvent<> OnAdClicked;
    SdkEvent<> OnAdFullScreenContentOpened;
    SdkEvent<> OnAdFullScreenContentClosed;
    SdkEvent<AdError> OnAdFullScreenContentFailed;

    RewardedInterstitialAd(std::string unit, ResponseInfo response)
        : unit_(std::move(unit)), response_(std::move(response)) {}

private:
    std::string unit_;
    ResponseInfo response_;
    bool shown_ = false;
};

struct AdSize {
    int Width = 320;
    int Height = 50;
    static constexpr int FullWidth = -1;
    // The anchored adaptive size for the current orientation at `width` (dp; FullWidth: the screen).
    static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
};

enum class AdPosition { Top, Bottom };

class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Loads (and, once loaded, shows) an ad.
    void LoadAd(const AdRequest& request);
    // Takes the banner off the screen for good.
    void Destroy();
    const ResponseInfo& GetResponseInfo() const { return response_; }
    const std::string& adUnitId() const { return unit_; }

    SdkEvent<> OnBannerAdLoaded;
    SdkEvent<LoadAdError> OnBannerAdLoadFailed;
    SdkEvent<AdValue> OnAdPaid;
    SdkEvent<> OnAdImpressionRecorded;
    SdkEvent<> OnAdClicked;
    SdkEvent<> OnAdFullScreenContentOpened;
    SdkEvent<> OnAdFullScreenContentClosed;

private:
    std::string unit_;
    AdSize size_;
    ResponseInfo response_;
    bool destroyed_ = false;
    uint64_t load_ = 0;  // which LoadAd is in flight; a later one or Destroy drops the earlier
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk::ads
