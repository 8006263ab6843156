/*
 * Runs the simulated ads as a small state machine held in S(). Configure or UseModel sets the fill
 * model, and the Draw methods take their answers from one random stream, so the order of draws
 * decides the results. ShowFullScreen starts a countdown that Tick continues once a second through
 * After, until both counters are 0 or the ad is closed. Changes to the full-screen ad or the
 * consent form are followed by PauseAppInput, which derives the pause from the state. The overlay
 * is optional: without one the state still advances, and SetOverlay draws it later.
 */
#include "sdk/ads/ad_sandbox.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/run_context.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/trace/trace.hpp"

namespace sdk::ads {

namespace {
constexpr const char* kFillAsset = "Config/AdFill";
// Room for the calls pending at once in a usual run (a load or retry per format, a countdown).
constexpr size_t kPendingReserve = 32;

int WholeSeconds(double seconds) {
    // Rounds up, so 2.2 s counts as 3. The small subtraction keeps a value a hair above 3 from
    // becoming 4.
    return static_cast<int>(std::ceil(seconds - 1e-9));
}
}  // namespace

AdSandbox::State& AdSandbox::S() {
    return engine::RunState<State>();
}

void AdSandbox::Configure(uint64_t seed, FillMode mode) {
    // Seed 0 gives the same starting state that Reset leaves.
    S().rng_ = seed ^ 0x9E3779B97F4A7C15ull;
    S().mode_ = mode;
    if (!engine::AssetStore::Exists(engine::AssetStore::DataFilePath(kFillAsset))) {
        UseModel(AdFill{});
        return;
    }
    std::unique_ptr<AdFill> model = engine::AssetStore::LoadData<AdFill>(kFillAsset);
    if (!model) {
        // LoadData named the file and the problem.
        engine::Log::Error("Ad fill model unusable: the simulated networks fill nothing this run");
        // The defaults stay in place even for a broken model, because latencies, countdowns and
        // revenue are still read from it; modelBroken_ alone stops the fills.
        S().model_ = AdFill{};
        S().modelBroken_ = true;
        return;
    }
    std::optional<std::string> problem = model->Problem();
    if (problem) {
        engine::Log::Error("data asset \"" + std::string(kFillAsset) + "\": " + *problem +
                           "; the simulated networks fill nothing this run");
        S().model_ = AdFill{};
        S().modelBroken_ = true;
        return;
    }
    UseModel(*model);
}

void AdSandbox::UseModel(const AdFill& model) {
    if (std::optional<std::string> problem = model.Problem()) {
        engine::Log::Error("Ad fill model refused: " + *problem + "; nothing fills");
        S().model_ = AdFill{};
        S().modelBroken_ = true;
        return;
    }
    S().model_ = model;
    S().modelBroken_ = false;
}

void AdSandbox::Reset() {
    // Timers already handed to the world may still fire, but RunPending then finds no entry for
    // their id and does nothing.
    S().pending_.clear();
    S().model_ = AdFill{};
    S().modelBroken_ = false;
    S().mode_ = FillMode::Default;
    S().rng_ = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < kAdKindCount; ++i) {
        S().fillAnswer_[i] = -1;
        S().failNext_[i] = false;
    }
    S().overlay_ = nullptr;
    S().ad_ = FullScreenAd{};
    S().shown_ = false;
    S().closeIn_ = S().rewardIn_ = 0;
    S().rewardGranted_ = false;
    S().onConsentChoice_ = nullptr;
    S().banner_ = BannerAd{};
    S().bannerShown_ = false;
    // Comes last because the pause is worked out from the ad and consent fields cleared above.
    PauseAppInput();
}

void AdSandbox::SetFillAnswer(AdKind kind, bool fill) {
    S().fillAnswer_[static_cast<int>(kind)] = fill ? 1 : 0;
}

void AdSandbox::FailNextDisplay(AdKind kind) {
    S().failNext_[static_cast<int>(kind)] = true;
}

void AdSandbox::After(double seconds, std::function<void()> call) {
    // Without a current world there is no timer to wait on, so the call is dropped.
    if (!engine::World::HasCurrent()) return;
    if (S().pending_.capacity() == 0) S().pending_.reserve(kPendingReserve);
    uint64_t id = ++lastCall_;
    S().pending_.push_back({id, std::move(call)});
    engine::World::Current().AfterRealtime(seconds, [id] { RunPending(id); });
}

void AdSandbox::RunPending(uint64_t id) {
    auto it = std::find_if(S().pending_.begin(), S().pending_.end(),
                           [id](const PendingCall& p) { return p.id == id; });
    if (it == S().pending_.end()) return;  // dropped by Reset
    std::function<void()> call = std::move(it->call);
    // The last entry fills the gap, which is fine because calls are found by id and not by
    // position. The entry is removed before the call runs, since the call may schedule another and
    // so reallocate the vector.
    if (it != S().pending_.end() - 1) *it = std::move(S().pending_.back());
    S().pending_.pop_back();
    if (call) call();
}

double AdSandbox::NextUnit() {
    // SplitMix64: small, seedable and the same on every platform.
    uint64_t z = (S().rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fill a double's precision, so the result can be 0 but never 1.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

double AdSandbox::DrawLoadLatency(AdKind kind) {
    const UnitFill& u = S().model_.Of(kind);
    // With bounds of 0.5 and 2.0, a draw of 0.4 gives 0.5 + 1.5 * 0.4 = 1.1 s.
    return u.loadLatencyMin + (u.loadLatencyMax - u.loadLatencyMin) * NextUnit();
}

bool AdSandbox::DrawFill(AdKind kind) {
    double draw = NextUnit();  // drawn whatever the answer, so overrides keep later draws in step
    int answer = S().fillAnswer_[static_cast<int>(kind)];
    // Order of precedence: an answer set for the kind, then a broken model or None, then All, then
    // the fill rate. A broken model therefore fills nothing even under All.
    if (answer >= 0) return answer == 1;
    if (S().modelBroken_ || S().mode_ == FillMode::None) return false;
    if (S().mode_ == FillMode::All) return true;
    return draw < S().model_.Of(kind).fillRate;
}

bool AdSandbox::DrawDisplayFailure(AdKind kind) {
    // Drawn before the queued failure is looked at, so queuing one does not shift later draws.
    double draw = NextUnit();
    bool& queued = S().failNext_[static_cast<int>(kind)];
    if (queued) {
        queued = false;
        return true;
    }
    if (S().mode_ == FillMode::All) return false;
    return draw < S().model_.Of(kind).displayFailRate;
}

bool AdSandbox::ShowFullScreen(FullScreenAd ad) {
    if (S().shown_) return false;
    S().ad_ = std::move(ad);
    S().shown_ = true;
    S().closeIn_ = WholeSeconds(S().model_.closeAfterSeconds);
    S().rewardIn_ = S().ad_.rewarded ? WholeSeconds(S().model_.rewardAfterSeconds) : 0;
    S().rewardGranted_ = false;
    // Each show gets its own number, which its ticks carry. A tick left over from show 4 stops
    // when it finds show 5, instead of speeding up the new countdown.
    uint64_t show = ++S().showSerial_;
    // A reward delay of 0 never goes through Tick's step from 1 to 0, so the reward is granted
    // here.
    if (S().ad_.rewarded && S().rewardIn_ == 0) {
        S().rewardGranted_ = true;
        if (S().ad_.onReward) S().ad_.onReward();
    }
    PauseAppInput();
    Redraw();
    if (S().closeIn_ > 0 || S().rewardIn_ > 0) After(1.0, [show] { Tick(show); });
    return true;
}

void AdSandbox::Tick(uint64_t show) {
    if (!S().shown_ || show != S().showSerial_) return;  // closed since
    if (S().closeIn_ > 0) --S().closeIn_;
    bool reward = false;
    // The counter is decremented only while above 0, so the step to 0, and with it the reward,
    // happens once per show.
    if (S().rewardIn_ > 0 && --S().rewardIn_ == 0) {
        S().rewardGranted_ = true;
        reward = true;
    }
    Redraw();
    if (S().closeIn_ > 0 || S().rewardIn_ > 0) After(1.0, [show] { Tick(show); });
    // Runs last, after the redraw and the next tick are arranged. The function is copied because
    // closing the ad resets ad_, which would destroy it while it runs.
    if (reward && S().ad_.onReward) {
        std::function<void()> onReward = S().ad_.onReward;  // may show or close ads in turn
        onReward();
    }
}

bool AdSandbox::CloseFullScreen() {
    if (!CanClose()) return false;
    // The state is cleared before onClosed runs, so that the callback can show another ad; with
    // shown_ still set, ShowFullScreen would refuse it.
    S().shown_ = false;
    std::function<void()> onClosed = std::move(S().ad_.onClosed);
    S().ad_ = FullScreenAd{};
    if (S().overlay_) S().overlay_->HideFullScreen();
    PauseAppInput();
    if (onClosed) onClosed();
    return true;
}

bool AdSandbox::BackKey() {
    if (S().shown_) {
        CloseFullScreen();
        // The key counts as handled even when the ad cannot be closed yet.
        return true;
    }
    return IsConsentFormShown();
}

void AdSandbox::PauseAppInput() {
    engine::Input::PauseApp(S().shown_ || IsConsentFormShown());
}

void AdSandbox::Redraw() {
    if (!S().overlay_ || !S().shown_) return;
    S().overlay_->ShowFullScreen({&S().ad_, S().closeIn_, S().rewardIn_, S().rewardGranted_});
}

void AdSandbox::ShowBanner(const BannerAd& banner) {
    S().banner_ = banner;
    S().bannerShown_ = true;
    if (S().overlay_) S().overlay_->ShowBanner(S().banner_);
}

void AdSandbox::HideBanner() {
    if (!S().bannerShown_) return;
    S().bannerShown_ = false;
    if (S().overlay_) S().overlay_->HideBanner();
}

void AdSandbox::ShowConsentForm(std::function<void(bool)> onChoice) {
    // A non-empty function is what marks the form as up, so an empty onChoice is replaced by one
    // that does nothing. Otherwise the form would be drawn while input stayed unpaused and its
    // buttons had no effect.
    S().onConsentChoice_ = onChoice ? std::move(onChoice) : [](bool) {};
    PauseAppInput();
    if (S().overlay_) S().overlay_->ShowConsentForm();
}

bool AdSandbox::ChooseConsent(bool consented) {
    if (!S().onConsentChoice_) return false;
    std::function<void(bool)> onChoice = std::move(S().onConsentChoice_);
    // A moved-from function is left in an unspecified state, so it is emptied explicitly before
    // PauseAppInput tests it.
    S().onConsentChoice_ = nullptr;
    if (S().overlay_) S().overlay_->HideConsentForm();
    PauseAppInput();
    onChoice(consented);
    return true;
}

void AdSandbox::SetOverlay(AdOverlayOutput* overlay) {
    S().overlay_ = overlay;
    // A null overlay only detaches the screen; the ad, banner and form remain for the next one to
    // draw.
    if (!S().overlay_) return;
    // A screen that comes up late shows what is already there.
    Redraw();
    if (S().bannerShown_) S().overlay_->ShowBanner(S().banner_);
    if (S().onConsentChoice_) S().overlay_->ShowConsentForm();
}

void AdSandbox::TraceAd(std::string_view sdk, AdKind kind, std::string_view unit, std::string_view phase,
                        std::string_view error) {
    if (!engine::Trace::On()) return;
    engine::TraceLine line = engine::Trace::Event("ad");
    line.Field("sdk", sdk).Field("format", AdKindName(kind)).Field("unit", unit).Field("phase", phase);
    // The error field is left out entirely when there is no error.
    if (!error.empty()) line.Field("error", error);
}

void AdSandbox::TraceSdk(std::string_view sdk, std::string_view phase) {
    if (engine::Trace::On()) engine::Trace::Event("ad").Field("sdk", sdk).Field("phase", phase);
}

void AdSandbox::TraceRevenue(std::string_view sdk, AdKind kind, std::string_view unit, double value,
                             std::string_view currency, int64_t micros) {
    if (!engine::Trace::On()) return;
    engine::TraceLine line = engine::Trace::Event("ad");
    line.Field("sdk", sdk).Field("format", AdKindName(kind)).Field("unit", unit).Field("phase", "revenue");
    line.Field("value", value).Field("currency", currency);
    if (micros >= 0) line.Field("micros", micros);
}

}  // namespace sdk::ads
