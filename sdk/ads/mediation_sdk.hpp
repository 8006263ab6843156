#pragma once
// The ad-mediation SDK, as the app sees it: one SDK-wide instance with a key, an initialisation
// with its event, app-open, interstitial and rewarded ads loaded, asked and shown by ad unit id,
// and a banner. Events are raised on the main thread, on frames after the call that caused them.
//
// This build's SDK is simulated (sdk/ads/ad_sandbox.hpp): every call and event is an `ad` trace
// event with sdk "max". A unit holds at most one loaded ad; its readiness turns false when that ad
// is shown. Showing a unit with nothing loaded raises its display-failed event.
#include <string>

#include "engine/math/color.hpp"
#include "sdk/ads/sdk_event.hpp"

namespace sdk::ads {

// What the SDK tells about one ad.
struct MediationAdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;  // "APPOPEN", "INTER", "REWARDED", "BANNER"
    std::string NetworkName;
    std::string NetworkPlacement;
    std::string Placement;
    double Revenue = 0;  // USD
};

struct MediationErrorInfo {
    int Code = 0;
    std::string Message;
};

struct MediationReward {
    std::string Label;
    int Amount = 0;
};

struct MediationSdkConfiguration {
    bool IsSuccessfullyInitialized = true;
};

enum class BannerPosition { TopCenter, BottomCenter };

// The events of one full-screen format.
struct MediationFullScreenEvents {
    RunSdkEvent<std::string, MediationAdInfo> OnAdLoadedEvent;
    RunSdkEvent<std::string, MediationErrorInfo> OnAdLoadFailedEvent;
    RunSdkEvent<std::string, MediationErrorInfo, MediationAdInfo> OnAdDisplayFailedEvent;
    RunSdkEvent<std::string, MediationAdInfo> OnAdDisplayedEvent;
    RunSdkEvent<std::string, MediationAdInfo> OnAdClickedEvent;
    RunSdkEvent<std::string, MediationAdInfo> OnAdHiddenEvent;
    RunSdkEvent<std::string, MediationAdInfo> OnAdRevenuePaidEvent;
    // Rewarded ads only.
    RunSdkEvent<std::string, MediationReward, MediationAdInfo> OnAdReceivedRewardEvent;

    // Unsubscribes every handler of this run.
    void Clear();
};

// The SDK's static callbacks. Each run has its own handler lists (a fresh world starts with none).
struct MediationCallbacks {
    static inline RunSdkEvent<MediationSdkConfiguration> OnSdkInitializedEvent;
    static inline MediationFullScreenEvents AppOpen;
    static inline MediationFullScreenEvents Interstitial;
    static inline MediationFullScreenEvents Rewarded;
    struct BannerEvents {
        RunSdkEvent<std::string, MediationAdInfo> OnAdRevenuePaidEvent;
    };
    static inline BannerEvents Banner;
};

class MediationSdk {
public:
    MediationSdk() = delete;

    static void SetSdkKey(const std::string& key);
    // Starts initialisation; OnSdkInitializedEvent follows once, on a later frame.
    static void InitializeSdk();
    static bool IsInitialized();

    static void LoadAppOpenAd(const std::string& adUnitId);
    static bool IsAppOpenAdReady(const std::string& adUnitId);
    static void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement = {},
                              const std::string& customData = {});
    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                                 const std::string& customData = {});
    static void LoadRewardedAd(const std::string& adUnitId);
    static bool IsRewardedAdReady(const std::string& adUnitId);
    static void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                               const std::string& customData = {});

    // The banner: created (and loading) at a position, shown and hidden by the app.
    static void CreateBanner(const std::string& adUnitId, BannerPosition position);
    static void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                        const std::string& value);
    static void SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color);
    static void ShowBanner(const std::string& adUnitId);
    static void HideBanner(const std::string& adUnitId);

    // Back to a fresh start in this run: no key, not initialised, nothing loaded, every event list
    // empty (a fresh world starts so anyway).
    static void Reset();
};

}  // namespace sdk::ads
