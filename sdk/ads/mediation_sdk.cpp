/*
 * Simulates ad mediation as a set of flags per ad unit, changed by calls at once and by delayed
 * sandbox callbacks later. A full-screen unit goes from loading to loaded in Load and is used up
 * in Show, which reports display, revenue, reward and closing through the event set of its format.
 * A banner appears once it is both loaded and asked to be visible, whichever comes last. All of
 * this state belongs to the running world, so callbacks look it up again when they run instead of
 * holding references to it.
 */
#include "sdk/ads/mediation_sdk.hpp"

#include <deque>
#include <map>

#include "engine/core/run_context.hpp"
#include "sdk/ads/ad_sandbox.hpp"

namespace sdk::ads {

namespace {

constexpr const char* kSdk = "max";
constexpr const char* kAlreadyShowing = "Another fullscreen ad is already showing";

// An entry is made by the first Load of a unit id. `loaded` drops as soon as Show is called, a
// step before the ad is displayed.
struct Unit {
    AdKind kind = AdKind::Inter;
    bool loading = false;
    bool loaded = false;
};

// `visible` is what the app asked for and `loaded` is what has arrived. `created` is needed
// because setting an extra or a colour makes an entry before CreateBanner has been called.
struct BannerState {
    bool created = false;
    bool loaded = false;
    bool visible = false;
    std::map<std::string, std::string> extras;
    engine::Color background;
};

struct State {
    std::string key;
    bool initializing = false;
    bool initialized = false;
    std::map<std::string, Unit> units;
    std::map<std::string, BannerState> banners;
};

// The running world's (a fresh world is a fresh device); without a world, one for the process.
State& S() {
    return engine::RunState<State>();
}

const char* FormatName(AdKind kind) {
    switch (kind) {
        case AdKind::AppOpen:
            return "APPOPEN";
        case AdKind::Reward:
            return "REWARDED";
        case AdKind::Banner:
            return "BANNER";
        default:
            return "INTER";
    }
}

// Revenue stays 0 except in events that report a display or a payment.
MediationAdInfo Info(AdKind kind, const std::string& unit, double revenue = 0) {
    return {unit, FormatName(kind), "Simulated Network", "sim_" + unit, "", revenue};
}

// The unit ids the app has named, kept for the process (a handful, never removed), so a pending
// answer or retry carries a pointer to its unit's name instead of a copy.
const std::string* UnitName(const std::string& unitId) {
    // A deque, because adding at its end leaves existing elements where they are; a vector could
    // move them and break the pointers held by pending callbacks.
    static std::deque<std::string> names;
    for (const std::string& name : names) {
        if (name == unitId) return &name;
    }
    return &names.emplace_back(unitId);
}

// Every kind other than AppOpen and Reward ends up with the interstitial events.
MediationFullScreenEvents& EventsOf(AdKind kind) {
    switch (kind) {
        case AdKind::AppOpen:
            return MediationCallbacks::AppOpen;
        case AdKind::Reward:
            return MediationCallbacks::Rewarded;
        default:
            return MediationCallbacks::Interstitial;
    }
}

void Load(AdKind kind, const std::string& unitId) {
    AdSandbox::TraceAd(kSdk, kind, unitId, "load");
    Unit& unit = S().units[unitId];
    unit.kind = kind;
    // Two calls during one load give two "load" traces but a single loaded or failed event.
    if (unit.loading) return;  // the load in flight answers this request too
    const std::string* name = UnitName(unitId);
    if (unit.loaded) {
        // A unit holds one ad: the one it has is reported again.
        AdSandbox::AfterInPlace(0, [name, kind] {
            const std::string& unitId = *name;
            AdSandbox::TraceAd(kSdk, kind, unitId, "loaded");
            EventsOf(kind).OnAdLoadedEvent.Invoke(unitId, Info(kind, unitId));
        });
        return;
    }
    unit.loading = true;
    // The outcome is fixed at the time of the request; the callback only delivers it.
    bool fill = AdSandbox::DrawFill(kind);
    AdSandbox::AfterInPlace(AdSandbox::DrawLoadLatency(kind), [name, kind, fill] {
        const std::string& unitId = *name;
        // The flags are updated before the event goes out. A failure handler can thus call Load
        // again at once without being taken for a load in flight, and a success handler finds the
        // unit ready.
        Unit& u = S().units[unitId];
        u.loading = false;
        u.loaded = fill;
        if (fill) {
            AdSandbox::TraceAd(kSdk, kind, unitId, "loaded");
            EventsOf(kind).OnAdLoadedEvent.Invoke(unitId, Info(kind, unitId));
        } else {
            AdSandbox::TraceAd(kSdk, kind, unitId, "load_failed", "no fill");
            EventsOf(kind).OnAdLoadFailedEvent.Invoke(unitId, {204, "No fill"});
        }
    });
}

// Uses find rather than the index operator, so asking about an unknown unit does not create it.
bool IsReady(const std::string& unitId) {
    auto it = S().units.find(unitId);
    return it != S().units.end() && it->second.loaded;
}

void Show(AdKind kind, const std::string& unitId) {
    AdSandbox::TraceAd(kSdk, kind, unitId, "show");
    auto it = S().units.find(unitId);
    bool ready = it != S().units.end() && it->second.loaded;
    if (ready) it->second.loaded = false;  // the ad is used up by showing it
    // A display failure is drawn only when an ad was ready; an empty unit fails without using a
    // draw.
    bool fails = !ready || AdSandbox::DrawDisplayFailure(kind);
    // Whether an ad was ready is carried along, since the flag has been cleared by now and a new
    // load could set it again before this runs.
    AdSandbox::After(0, [kind, unitId, ready, fails] {
        MediationFullScreenEvents& events = EventsOf(kind);
        // Another full-screen ad of either network is up: this one is not shown and stays loaded.
        bool occupied = ready && !fails && AdSandbox::IsFullScreenShown();
        if (fails || occupied) {
            // The order settles the message: an empty unit gives -24, a screen already taken gives
            // -23 with kAlreadyShowing, and a drawn failure gives -23 with "Display failed".
            MediationErrorInfo error = !ready     ? MediationErrorInfo{-24, "No ad ready"}
                                       : occupied ? MediationErrorInfo{-23, kAlreadyShowing}
                                                  : MediationErrorInfo{-23, "Display failed"};
            // Gives back the ad that Show took. A drawn display failure does not do this, so that
            // ad is lost and the unit must be loaded again.
            if (occupied) S().units[unitId].loaded = true;
            AdSandbox::TraceAd(kSdk, kind, unitId, "display_failed", error.Message);
            events.OnAdDisplayFailedEvent.Invoke(unitId, error, Info(kind, unitId));
            return;
        }
        // Taken once, so the displayed event, the revenue trace and the paid event all carry the
        // same amount.
        double revenue = AdSandbox::Revenue(kind);
        FullScreenAd ad;
        ad.sdk = kSdk;
        ad.kind = kind;
        ad.unit = unitId;
        ad.network = "Simulated Network";
        ad.rewarded = kind == AdKind::Reward;
        if (ad.rewarded) {
            // Reward and closing come after this callback has returned, so both closures hold
            // their own copy of the unit id.
            ad.onReward = [unitId] {
                AdSandbox::TraceAd(kSdk, AdKind::Reward, unitId, "reward");
                MediationCallbacks::Rewarded.OnAdReceivedRewardEvent.Invoke(unitId, {"coins", 1},
                                                                            Info(AdKind::Reward, unitId));
            };
        }
        ad.onClosed = [kind, unitId] {
            AdSandbox::TraceAd(kSdk, kind, unitId, "hidden");
            EventsOf(kind).OnAdHiddenEvent.Invoke(unitId, Info(kind, unitId));
        };
        AdSandbox::ShowFullScreen(std::move(ad));
        AdSandbox::TraceAd(kSdk, kind, unitId, "displayed");
        events.OnAdDisplayedEvent.Invoke(unitId, Info(kind, unitId, revenue));
        AdSandbox::TraceRevenue(kSdk, kind, unitId, revenue, "USD");
        events.OnAdRevenuePaidEvent.Invoke(unitId, Info(kind, unitId, revenue));
    });
}

// Reached from the load answer when the banner is already visible, and from ShowBanner when it is
// already loaded. Each pass reports a new display and new revenue, so hiding and showing a banner
// again pays again.
void ShowLoadedBanner(const std::string& unitId) {
    AdSandbox::ShowBanner({kSdk, unitId, false});
    double revenue = AdSandbox::Revenue(AdKind::Banner);
    AdSandbox::TraceAd(kSdk, AdKind::Banner, unitId, "displayed");
    AdSandbox::TraceRevenue(kSdk, AdKind::Banner, unitId, revenue, "USD");
    MediationCallbacks::Banner.OnAdRevenuePaidEvent.Invoke(unitId, Info(AdKind::Banner, unitId, revenue));
}

// Banners refresh on their own; an unfilled one tries again after this long.
constexpr double kBannerRetrySeconds = 30;

void LoadBanner(const std::string& unitId) {
    AdSandbox::TraceAd(kSdk, AdKind::Banner, unitId, "load");
    bool fill = AdSandbox::DrawFill(AdKind::Banner);
    const std::string* name = UnitName(unitId);
    AdSandbox::AfterInPlace(AdSandbox::DrawLoadLatency(AdKind::Banner), [name, fill] {
        const std::string& unitId = *name;
        BannerState& banner = S().banners[unitId];
        // After a Reset the lookup makes a blank entry with `created` false, which ends a pending
        // load and its chain of retries.
        if (!banner.created) return;
        if (!fill) {
            AdSandbox::TraceAd(kSdk, AdKind::Banner, unitId, "load_failed", "no fill");
            // Goes through LoadBanner again with a new fill draw, and so repeats until one attempt
            // is filled or the banner is no longer created.
            AdSandbox::AfterInPlace(kBannerRetrySeconds, [name] { LoadBanner(*name); });
            return;
        }
        banner.loaded = true;
        AdSandbox::TraceAd(kSdk, AdKind::Banner, unitId, "loaded");
        // A banner not yet asked for stays loaded, and ShowBanner puts it up later.
        if (banner.visible) ShowLoadedBanner(unitId);
    });
}

}  // namespace

void MediationSdk::SetSdkKey(const std::string& key) {
    S().key = key;
}

void MediationSdk::InitializeSdk() {
    State& s = S();
    AdSandbox::TraceSdk(kSdk, "init");
    // A repeated call is traced but starts nothing, so handlers hear of one initialisation only.
    if (s.initializing || s.initialized) return;
    s.initializing = true;
    AdSandbox::After(AdSandbox::model().initLatency, [] {
        S().initializing = false;
        S().initialized = true;
        AdSandbox::TraceSdk(kSdk, "initialized");
        MediationCallbacks::OnSdkInitializedEvent.Invoke({true});
    });
}

bool MediationSdk::IsInitialized() {
    return S().initialized;
}

void MediationSdk::LoadAppOpenAd(const std::string& adUnitId) {
    Load(AdKind::AppOpen, adUnitId);
}
bool MediationSdk::IsAppOpenAdReady(const std::string& adUnitId) {
    return IsReady(adUnitId);
}
// Placement and custom data are accepted but not used, here and in the other two full-screen
// formats.
void MediationSdk::ShowAppOpenAd(const std::string& adUnitId, const std::string&, const std::string&) {
    Show(AdKind::AppOpen, adUnitId);
}
void MediationSdk::LoadInterstitial(const std::string& adUnitId) {
    Load(AdKind::Inter, adUnitId);
}
bool MediationSdk::IsInterstitialReady(const std::string& adUnitId) {
    return IsReady(adUnitId);
}
void MediationSdk::ShowInterstitial(const std::string& adUnitId, const std::string&, const std::string&) {
    Show(AdKind::Inter, adUnitId);
}
void MediationSdk::LoadRewardedAd(const std::string& adUnitId) {
    Load(AdKind::Reward, adUnitId);
}
bool MediationSdk::IsRewardedAdReady(const std::string& adUnitId) {
    return IsReady(adUnitId);
}
void MediationSdk::ShowRewardedAd(const std::string& adUnitId, const std::string&, const std::string&) {
    Show(AdKind::Reward, adUnitId);
}

void MediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition) {
    AdSandbox::TraceAd(kSdk, AdKind::Banner, adUnitId, "create");
    BannerState& banner = S().banners[adUnitId];
    // Creating the same banner twice is traced but does not start a second load. The position has
    // no effect.
    if (banner.created) return;
    banner.created = true;
    LoadBanner(adUnitId);
}

void MediationSdk::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                           const std::string& value) {
    // May be called before CreateBanner; the entry it makes keeps its extras when the banner is
    // created.
    S().banners[adUnitId].extras[key] = value;
}

void MediationSdk::SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) {
    S().banners[adUnitId].background = color;
}

void MediationSdk::ShowBanner(const std::string& adUnitId) {
    AdSandbox::TraceAd(kSdk, AdKind::Banner, adUnitId, "show");
    auto it = S().banners.find(adUnitId);
    if (it == S().banners.end() || !it->second.created) return;  // no such banner: nothing to show
    BannerState& banner = it->second;
    // Without this check a repeated ShowBanner would report another display and its revenue.
    if (banner.visible) return;
    banner.visible = true;
    if (banner.loaded) ShowLoadedBanner(adUnitId);
}

void MediationSdk::HideBanner(const std::string& adUnitId) {
    AdSandbox::TraceAd(kSdk, AdKind::Banner, adUnitId, "hide");
    auto it = S().banners.find(adUnitId);
    if (it == S().banners.end() || !it->second.visible) return;
    // Also cancels a show that is still waiting for its load: the answer finds `visible` false and
    // leaves the banner down.
    it->second.visible = false;
    AdSandbox::HideBanner();
}

// An event added to the struct needs its line here too, or its handlers would survive
// MediationSdk::Reset.
void MediationFullScreenEvents::Clear() {
    OnAdLoadedEvent.Clear();
    OnAdLoadFailedEvent.Clear();
    OnAdDisplayFailedEvent.Clear();
    OnAdDisplayedEvent.Clear();
    OnAdClickedEvent.Clear();
    OnAdHiddenEvent.Clear();
    OnAdRevenuePaidEvent.Clear();
    OnAdReceivedRewardEvent.Clear();
}

void MediationSdk::Reset() {
    // The names kept by UnitName are not part of this state, so pointers held by pending callbacks
    // stay valid.
    S() = State{};
    MediationCallbacks::OnSdkInitializedEvent.Clear();
    for (MediationFullScreenEvents* events :
         {&MediationCallbacks::AppOpen, &MediationCallbacks::Interstitial, &MediationCallbacks::Rewarded}) {
        events->Clear();
    }
    MediationCallbacks::Banner.OnAdRevenuePaidEvent.Clear();
}

}  // namespace sdk::ads
