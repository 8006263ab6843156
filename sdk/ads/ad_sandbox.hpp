#pragma once
// The simulated ad networks behind the SDK stand-ins (mediation, the second network, its consent
// form): what a load answers and when, whether a show fails, what an impression pays, and the one
// full-screen ad, banner and consent form on screen. Both stand-ins share it, as both networks
// share the phone's screen.
//
// Asynchronous answers come on later frames, at moments fixed by the frame clock's real time (in a
// headless run the virtual clock), from a random stream of its own seeded at Configure, so the
// same seed and script give the same answers. Main thread only.
//
// Errors: a malformed fill model is logged once, naming the file and the problem, and the run goes
// on with no fill. Nothing here throws.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "sdk/ads/ad_fill_model.hpp"
#include "sdk/ads/ad_kind.hpp"

namespace sdk::ads {

// How loads are answered for a run: by the fill model, always, or never.
enum class FillMode { Default, All, None };

// A full-screen ad being shown, as the screen draws it.
struct FullScreenAd {
    std::string sdk;  // "max" or "admob"
    AdKind kind = AdKind::Inter;
    std::string unit;     // ad unit id
    std::string network;  // the network that filled it
    bool rewarded = false;
    std::function<void()> onReward;  // the reward countdown ran out (rewarded ads only)
    std::function<void()> onClosed;  // the user closed it
};

// A banner on screen.
struct BannerAd {
    std::string sdk;
    std::string unit;
    bool collapsible = false;  // the second network's collapsible banner: opens expanded
};

// What the screen shows of a full-screen ad at a moment.
struct FullScreenState {
    const FullScreenAd* ad = nullptr;
    int closeIn = 0;   // whole seconds until the close button appears; 0: it is shown
    int rewardIn = 0;  // whole seconds until the reward (rewarded ads); 0: granted or none
    bool rewardGranted = false;
};

// The drawing side: the ad canvas implements it and registers itself (AdSandbox::SetOverlay).
class AdOverlayOutput {
public:
    virtual ~AdOverlayOutput() = default;
    virtual void ShowFullScreen(const FullScreenState& state) = 0;  // also each countdown step
    virtual void HideFullScreen() = 0;
    virtual void ShowBanner(const BannerAd& banner) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowConsentForm() = 0;
    virtual void HideConsentForm() = 0;
};

class AdSandbox {
public:
    AdSandbox() = delete;

    // --- set-up ---
    // Seeds the answers and picks the fill mode; the model is read from "Config/AdFill" (missing:
    // the defaults; malformed: an error naming it, then no fill).
    static void Configure(uint64_t seed, FillMode mode);
    // Uses `model` (tests); a model with a problem is refused with an error and means no fill.
    static void UseModel(const AdFill& model);
    static void SetFillMode(FillMode mode) { S().mode_ = mode; }
    // Back to a fresh device: defaults, no ad or form on screen, pending answers dropped, every
    // override cleared. A new world starts from a fresh device without it.
    static void Reset();
    static const AdFill& model() { return S().model_; }

    // --- controls (scripts, tests) ---
    // Every later load of `kind` fills (true) or fails (false), whatever the model says.
    static void SetFillAnswer(AdKind kind, bool fill);
    // The next show of `kind` fails to display.
    static void FailNextDisplay(AdKind kind);

    // --- for the SDK stand-ins ---
    // Calls `call` on the main thread after `seconds` of real time; dropped by Reset.
    static void After(double seconds, std::function<void()> call);
    // As After, for the calls made again and again (load answers, retries): `call` must capture
    // no more than a std::function holds in place (16 trivially copyable bytes), so scheduling it
    // allocates nothing once warm.
    template <typename F>
    static void AfterInPlace(double seconds, F call) {
        static_assert(sizeof(F) <= 16 && std::is_trivially_copyable_v<F>,
                      "capture less, or schedule it with After");
        After(seconds, std::function<void()>(std::move(call)));
    }
    // Draws a load's latency, in seconds.
    static double DrawLoadLatency(AdKind kind);
    // Draws whether a load fills.
    static bool DrawFill(AdKind kind);
    // Draws whether a show of a loaded ad fails (a queued FailNextDisplay is used up here).
    static bool DrawDisplayFailure(AdKind kind);
    // What one impression of `kind` pays, in USD.
    static double Revenue(AdKind kind) { return S().model_.Of(kind).revenue; }

    // Puts `ad` on screen over everything, with its close and reward countdowns. One full-screen
    // ad at a time, as on a phone: while another is up, `ad` is refused (false, nothing changes)
    // and the SDK that asked answers its show with a display failure.
    static bool ShowFullScreen(FullScreenAd ad);
    static bool IsFullScreenShown() { return S().shown_; }
    // Whether the close button is up.
    static bool CanClose() { return S().shown_ && S().closeIn_ == 0; }
    // The close button: takes the ad down and runs its onClosed. False (and nothing happens) when
    // no ad is on screen or its close button is not up yet.
    static bool CloseFullScreen();

    static void ShowBanner(const BannerAd& banner);
    static void HideBanner();

    // The phone's back key while a full-screen ad or the consent form is up goes to it, never to
    // the app beneath (whose input is paused meanwhile): it closes the ad when its close button is
    // up, as that button would, and does nothing otherwise. False when neither is up.
    static bool BackKey();

    // Puts the consent form up; `onChoice(consented)` runs when the user picks a button.
    static void ShowConsentForm(std::function<void(bool consented)> onChoice);
    static bool IsConsentFormShown() { return static_cast<bool>(S().onConsentChoice_); }
    // A button of the consent form; false when no form is up.
    static bool ChooseConsent(bool consented);

    static void SetOverlay(AdOverlayOutput* overlay);

    // An `ad` trace event {sdk, format, unit, phase, then `error` when given}.
    static void TraceAd(std::string_view sdk, AdKind kind, std::string_view unit, std::string_view phase,
                        std::string_view error = {});
    // An `ad` trace event of the SDK as a whole {sdk, phase} (initialisation).
    static void TraceSdk(std::string_view sdk, std::string_view phase);
    // An `ad` trace event of phase `revenue` {.., value, currency, then `micros` when the network
    // pays in micro-units (micros >= 0)}.
    static void TraceRevenue(std::string_view sdk, AdKind kind, std::string_view unit, double value,
                             std::string_view currency, int64_t micros = -1);

private:
    static double NextUnit();  // [0, 1)
    static void Tick(uint64_t show);
    static void Redraw();
    static void RunPending(uint64_t id);
    // The app's input is paused while a full-screen ad or the consent form is in front of it.
    static void PauseAppInput();

    // A call waiting for its time; the world's timer names it by id, so the timer holds nothing
    // that allocates.
    struct PendingCall {
        uint64_t id = 0;
        std::function<void()> call;
    };

    // A run's sandbox: its fill model and answers, its calls waiting for their time, and what is
    // on the phone's screen. The running world holds it (engine::RunContext), so every world
    // starts from a fresh device; without a world one for the process stands in.
    struct State {
        // The fill model and the answers drawn from it.
        AdFill model_{};
        bool modelBroken_ = false;
        FillMode mode_ = FillMode::Default;
        uint64_t rng_ = 0x9E3779B97F4A7C15ull;
        int fillAnswer_[kAdKindCount] = {-1, -1, -1, -1, -1};  // -1: the model's
        bool failNext_[kAdKindCount] = {};
        // The call scheduler.
        std::vector<PendingCall> pending_;  // cleared by Reset, so the old run's calls drop
        // The screen.
        AdOverlayOutput* overlay_ = nullptr;
        FullScreenAd ad_{};
        bool shown_ = false;
        uint64_t showSerial_ = 0;
        int closeIn_ = 0;
        int rewardIn_ = 0;
        bool rewardGranted_ = false;
        std::function<void(bool)> onConsentChoice_;
        BannerAd banner_{};
        bool bannerShown_ = false;
    };
    static State& S();
    static inline uint64_t lastCall_ = 0;  // never reset: a dropped call's id is not reused
};

}  // namespace sdk::ads
