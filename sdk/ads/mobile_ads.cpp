/*
 * Simulates the second network's SDK with objects the app owns: a rewarded interstitial handed out
 * by Load, and a banner view that loads into itself. Results are drawn when a call is made and
 * delivered later through the sandbox. Because the app may drop an object in between, the delayed
 * callbacks check that it still exists before touching it. Response numbers and initialisation
 * flags are shared through the running world's state.
 */
#include "sdk/ads/mobile_ads.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/run_context.hpp"
#include "engine/core/screen.hpp"
#include "sdk/ads/ad_sandbox.hpp"

namespace sdk::ads {

namespace {

constexpr const char* kSdk = "admob";
constexpr const char* kAdapter = "SimulatedAdapter";

struct State {
    bool initializing = false;
    bool initialized = false;
    uint64_t responses = 0;
};

// The running world's (a fresh world is a fresh device); without a world, one for the process.
State& S() {
    return engine::RunState<State>();
}

// Counts before use, so the first response is "sim-response-1". Banners and rewarded interstitials
// share the counter, and Reset starts it again.
ResponseInfo NextResponse() {
    return {"sim-response-" + std::to_string(++S().responses), kAdapter};
}

AdValue Paid(AdKind kind) {
    // Micro-units, as the network pays them.
    return {static_cast<int64_t>(std::llround(AdSandbox::Revenue(kind) * 1'000'000)), "USD"};
}

}  // namespace

void MobileAds::SetiOSAppPauseOnBackground(bool) {}

void MobileAds::Initialize(std::function<void(const InitializationStatus*)> onComplete) {
    AdSandbox::TraceSdk(kSdk, "init");
    S().initializing = true;
    // Every call gets its own completion, even when initialisation has finished before. The status
    // passed to it is a local, so a handler must copy what it wants to keep.
    AdSandbox::After(AdSandbox::model().initLatency, [onComplete = std::move(onComplete)] {
        S().initializing = false;
        S().initialized = true;
        AdSandbox::TraceSdk(kSdk, "initialized");
        InitializationStatus status;
        status.AdapterStatusMap[kAdapter] = {AdapterState::Ready, "Simulated network"};
        if (onComplete) onComplete(&status);
    });
}

void MobileAds::Reset() {
    S() = State{};
    // This switch lives outside State, so replacing the state does not reset it.
    RaiseAdEventsOnMainThread = false;
}

void RewardedInterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadHandler handler) {
    AdSandbox::TraceAd(kSdk, AdKind::RewardInter, adUnitId, "load");
    bool fill = AdSandbox::DrawFill(AdKind::RewardInter);
    AdSandbox::After(AdSandbox::DrawLoadLatency(AdKind::RewardInter), [adUnitId, fill, handler] {
        if (!fill) {
            AdSandbox::TraceAd(kSdk, AdKind::RewardInter, adUnitId, "load_failed", "No fill.");
            LoadAdError error{3, "No fill."};
            if (handler) handler(nullptr, &error);
            return;
        }
        AdSandbox::TraceAd(kSdk, AdKind::RewardInter, adUnitId, "loaded");
        // The ad must be owned by a shared_ptr: Show relies on weak_from_this, which would
        // otherwise be empty and make the delayed part return without any event.
        if (handler) handler(std::make_shared<RewardedInterstitialAd>(adUnitId, NextResponse()), nullptr);
    });
}

void RewardedInterstitialAd::Show(std::function<void(MobileAdsReward)> onReward) {
    AdSandbox::TraceAd(kSdk, AdKind::RewardInter, unit_, "show");
    bool fails = shown_ || AdSandbox::DrawDisplayFailure(AdKind::RewardInter);
    // Read before shown_ is set below, and kept apart from `fails` so that a repeated show gets
    // its own error rather than "Display failed."
    bool again = shown_;
    shown_ = true;
    std::weak_ptr<RewardedInterstitialAd> weak = weak_from_this();
    AdSandbox::After(0, [weak, fails, again, onReward = std::move(onReward)] {
        std::shared_ptr<RewardedInterstitialAd> self = weak.lock();
        // If the app has released the ad since calling Show, nothing is displayed and no event is
        // raised.
        if (!self) return;
        const std::string& unit = self->unit_;
        // Another full-screen ad of either network is up: this one is not shown and can be later.
        bool occupied = !fails && AdSandbox::IsFullScreenShown();
        // Lets the same ad be shown later. After a drawn display failure shown_ stays true, so
        // that ad is spent.
        if (occupied) self->shown_ = false;
        if (fails || occupied) {
            AdError error = again      ? AdError{1, "The ad has already been shown."}
                            : occupied ? AdError{3,
                                                 "The app is not in the foreground: another full-screen "
                                                 "ad is showing."}
                                       : AdError{0, "Display failed."};
            AdSandbox::TraceAd(kSdk, AdKind::RewardInter, unit, "display_failed", error.Message);
            self->OnAdFullScreenContentFailed.Invoke(error);
            return;
        }
        FullScreenAd ad;
        ad.sdk = kSdk;
        ad.kind = AdKind::RewardInter;
        ad.unit = unit;
        ad.network = "Simulated Network";
        ad.rewarded = true;
        // Holds the ad weakly, so the app must keep it until it closes; once released, neither the
        // reward nor the closed event is delivered.
        ad.onReward = [weak, onReward] {
            std::shared_ptr<RewardedInterstitialAd> ad = weak.lock();
            if (!ad) return;
            AdSandbox::TraceAd(kSdk, AdKind::RewardInter, ad->unit_, "reward");
            if (onReward) onReward({"coins", 1});
        };
        ad.onClosed = [weak] {
            std::shared_ptr<RewardedInterstitialAd> ad = weak.lock();
            if (!ad) return;
            AdSandbox::TraceAd(kSdk, AdKind::RewardInter, ad->unit_, "hidden");
            ad->OnAdFullScreenContentClosed.Invoke();
        };
        AdSandbox::ShowFullScreen(std::move(ad));
        AdSandbox::TraceAd(kSdk, AdKind::RewardInter, unit, "displayed");
        self->OnAdFullScreenContentOpened.Invoke();
        self->OnAdImpressionRecorded.Invoke();
        AdValue paid = Paid(AdKind::RewardInter);
        // Converted back from the rounded micro-units, so the trace agrees with the OnAdPaid
        // value: 12500 gives 0.0125.
        AdSandbox::TraceRevenue(kSdk, AdKind::RewardInter, unit, static_cast<double>(paid.Value) / 1e6,
                                paid.CurrencyCode, paid.Value);
        self->OnAdPaid.Invoke(paid);
    });
}

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    // Screens are about 160 dp an inch at 1x; phones here are taken at 2.625x (420 dpi).
    constexpr float kDensity = 2.625f;
    // A full width of 1080 pixels gives 411 dp, and any other width is taken as dp already.
    int dp = width == FullWidth ? static_cast<int>(engine::Screen::width() / kDensity) : width;
    // Anchored adaptive banners are about 15% of the width high, between 50 and 90 dp.
    int height = std::clamp(dp * 15 / 100, 50, 90);
    return {dp, height};
}

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition)
    : unit_(std::move(adUnitId)), size_(size) {
    AdSandbox::TraceAd(kSdk, AdKind::Banner, unit_, "create");
}

BannerView::~BannerView() {
    *alive_ = false;
}

void BannerView::LoadAd(const AdRequest& request) {
    AdSandbox::TraceAd(kSdk, AdKind::Banner, unit_, "load");
    if (destroyed_) return;
    bool collapsible = request.Extras.count("collapsible") > 0;
    bool fill = AdSandbox::DrawFill(AdKind::Banner);
    // Numbers the requests so that only the latest counts: if a second LoadAd comes before the
    // first answers, the first finds load_ at 2 instead of 1 and is dropped without an event.
    uint64_t load = ++load_;
    std::weak_ptr<bool> alive = alive_;
    AdSandbox::After(AdSandbox::DrawLoadLatency(AdKind::Banner), [this, alive, load, fill, collapsible] {
        // The order matters: the callback holds a plain `this`, so `alive` must be tested before
        // any member is read.
        if (alive.expired() || destroyed_ || load != load_) return;
        if (!fill) {
            AdSandbox::TraceAd(kSdk, AdKind::Banner, unit_, "load_failed", "No fill.");
            OnBannerAdLoadFailed.Invoke({3, "No fill."});
            return;
        }
        // A response id also records that this view has put a banner up, which Destroy relies on.
        response_ = NextResponse();
        AdSandbox::TraceAd(kSdk, AdKind::Banner, unit_, "loaded");
        // The banner goes up as soon as it loads; no separate show call is needed.
        AdSandbox::ShowBanner({kSdk, unit_, collapsible});
        OnBannerAdLoaded.Invoke();
        AdSandbox::TraceAd(kSdk, AdKind::Banner, unit_, "displayed");
        OnAdImpressionRecorded.Invoke();
        AdValue paid = Paid(AdKind::Banner);
        AdSandbox::TraceRevenue(kSdk, AdKind::Banner, unit_, static_cast<double>(paid.Value) / 1e6,
                                paid.CurrencyCode, paid.Value);
        OnAdPaid.Invoke(paid);
    });
}

void BannerView::Destroy() {
    AdSandbox::TraceAd(kSdk, AdKind::Banner, unit_, "destroy");
    if (destroyed_) return;
    destroyed_ = true;
    // HideBanner takes no unit, so a view that never had a fill must not call it, or it could take
    // down a banner it did not put up.
    if (!response_.ResponseId.empty()) AdSandbox::HideBanner();
}

}  // namespace sdk::ads
