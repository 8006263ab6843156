#include "sdk/ads/ad_sandbox.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/trace/trace.hpp"

namespace sdk::ads {

namespace {
constexpr const char* kFillAsset = "Config/AdFill";
// Room for the calls pending at once in a usual run (a load or retry per format, a countdown).
constexpr size_t kPendingReserve = 32;

int WholeSeconds(double seconds) {
    return static_cast<int>(std::ceil(seconds - 1e-9));
}
}  // namespace

void AdSandbox::Configure(uint64_t seed, FillMode mode) {
    rng_ = seed ^ 0x9E3779B97F4A7C15ull;
    mode_ = mode;
    if (!engine::AssetStore::Exists(engine::AssetStore::DataFilePath(kFillAsset))) {
        UseModel(AdFill{});
        return;
    }
    std::unique_ptr<AdFill> model = engine::AssetStore::LoadData<AdFill>(kFillAsset);
    if (!model) {
        // LoadData named the file and the problem.
        engine::Log::Error("Ad fill model unusable: the simulated networks fill nothing this run");
        model_ = AdFill{};
        modelBroken_ = true;
        return;
    }
    std::optional<std::string> problem = model->Problem();
    if (problem) {
        engine::Log::Error("data asset \"" + std::string(kFillAsset) + "\": " + *problem +
                           "; the simulated networks fill nothing this run");
        model_ = AdFill{};
        modelBroken_ = true;
        return;
    }
    UseModel(*model);
}

void AdSandbox::UseModel(const AdFill& model) {
    if (std::optional<std::string> problem = model.Problem()) {
        engine::Log::Error("Ad fill model refused: " + *problem + "; nothing fills");
        model_ = AdFill{};
        modelBroken_ = true;
        return;
    }
    model_ = model;
    modelBroken_ = false;
}

void AdSandbox::Reset() {
    pending_.clear();
    model_ = AdFill{};
    modelBroken_ = false;
    mode_ = FillMode::Default;
    rng_ = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < kAdKindCount; ++i) {
        fillAnswer_[i] = -1;
        failNext_[i] = false;
    }
    overlay_ = nullptr;
    ad_ = FullScreenAd{};
    shown_ = false;
    closeIn_ = rewardIn_ = 0;
    rewardGranted_ = false;
    onConsentChoice_ = nullptr;
    banner_ = BannerAd{};
    bannerShown_ = false;
    PauseAppInput();
}

void AdSandbox::SetFillAnswer(AdKind kind, bool fill) {
    fillAnswer_[static_cast<int>(kind)] = fill ? 1 : 0;
}

void AdSandbox::FailNextDisplay(AdKind kind) {
    failNext_[static_cast<int>(kind)] = true;
}

void AdSandbox::After(double seconds, std::function<void()> call) {
    if (!engine::World::HasCurrent()) return;
    if (pending_.capacity() == 0) pending_.reserve(kPendingReserve);
    uint64_t id = ++lastCall_;
    pending_.push_back({id, std::move(call)});
    engine::World::Current().AfterRealtime(seconds, [id] { RunPending(id); });
}

void AdSandbox::RunPending(uint64_t id) {
    auto it =
        std::find_if(pending_.begin(), pending_.end(), [id](const PendingCall& p) { return p.id == id; });
    if (it == pending_.end()) return;  // dropped by Reset
    std::function<void()> call = std::move(it->call);
    if (it != pending_.end() - 1) *it = std::move(pending_.back());
    pending_.pop_back();
    if (call) call();
}

double AdSandbox::NextUnit() {
    // SplitMix64: small, seedable and the same on every platform.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

double AdSandbox::DrawLoadLatency(AdKind kind) {
    const UnitFill& u = model_.Of(kind);
    return u.loadLatencyMin + (u.loadLatencyMax - u.loadLatencyMin) * NextUnit();
}

bool AdSandbox::DrawFill(AdKind kind) {
    double draw = NextUnit();  // drawn whatever the answer, so overrides keep later draws in step
    int answer = fillAnswer_[static_cast<int>(kind)];
    if (answer >= 0) return answer == 1;
    if (modelBroken_ || mode_ == FillMode::None) return false;
    if (mode_ == FillMode::All) return true;
    return draw < model_.Of(kind).fillRate;
}

bool AdSandbox::DrawDisplayFailure(AdKind kind) {
    double draw = NextUnit();
    bool& queued = failNext_[static_cast<int>(kind)];
    if (queued) {
        queued = false;
        return true;
    }
    if (mode_ == FillMode::All) return false;
    return draw < model_.Of(kind).displayFailRate;
}

bool AdSandbox::ShowFullScreen(FullScreenAd ad) {
    if (shown_) return false;
    ad_ = std::move(ad);
    shown_ = true;
    closeIn_ = WholeSeconds(model_.closeAfterSeconds);
    rewardIn_ = ad_.rewarded ? WholeSeconds(model_.rewardAfterSeconds) : 0;
    rewardGranted_ = false;
    uint64_t show = ++showSerial_;
    if (ad_.rewarded && rewardIn_ == 0) {
        rewardGranted_ = true;
        if (ad_.onReward) ad_.onReward();
    }
    PauseAppInput();
    Redraw();
    if (closeIn_ > 0 || rewardIn_ > 0) After(1.0, [show] { Tick(show); });
    return true;
}

void AdSandbox::Tick(uint64_t show) {
    if (!shown_ || show != showSerial_) return;  // closed since
    if (closeIn_ > 0) --closeIn_;
    bool reward = false;
    if (rewardIn_ > 0 && --rewardIn_ == 0) {
        rewardGranted_ = true;
        reward = true;
    }
    Redraw();
    if (closeIn_ > 0 || rewardIn_ > 0) After(1.0, [show] { Tick(show); });
    if (reward && ad_.onReward) {
        std::function<void()> onReward = ad_.onReward;  // may show or close ads in turn
        onReward();
    }
}

bool AdSandbox::CloseFullScreen() {
    if (!CanClose()) return false;
    shown_ = false;
    std::function<void()> onClosed = std::move(ad_.onClosed);
    ad_ = FullScreenAd{};
    if (overlay_) overlay_->HideFullScreen();
    PauseAppInput();
    if (onClosed) onClosed();
    return true;
}

bool AdSandbox::BackKey() {
    if (shown_) {
        CloseFullScreen();
        return true;
    }
    return IsConsentFormShown();
}

void AdSandbox::PauseAppInput() {
    engine::Input::PauseApp(shown_ || IsConsentFormShown());
}

void AdSandbox::Redraw() {
    if (!overlay_ || !shown_) return;
    overlay_->ShowFullScreen({&ad_, closeIn_, rewardIn_, rewardGranted_});
}

void AdSandbox::ShowBanner(const BannerAd& banner) {
    banner_ = banner;
    bannerShown_ = true;
    if (overlay_) overlay_->ShowBanner(banner_);
}

void AdSandbox::HideBanner() {
    if (!bannerShown_) return;
    bannerShown_ = false;
    if (overlay_) overlay_->HideBanner();
}

void AdSandbox::ShowConsentForm(std::function<void(bool)> onChoice) {
    onConsentChoice_ = onChoice ? std::move(onChoice) : [](bool) {};
    PauseAppInput();
    if (overlay_) overlay_->ShowConsentForm();
}

bool AdSandbox::ChooseConsent(bool consented) {
    if (!onConsentChoice_) return false;
    std::function<void(bool)> onChoice = std::move(onConsentChoice_);
    onConsentChoice_ = nullptr;
    if (overlay_) overlay_->HideConsentForm();
    PauseAppInput();
    onChoice(consented);
    return true;
}

void AdSandbox::SetOverlay(AdOverlayOutput* overlay) {
    overlay_ = overlay;
    if (!overlay_) return;
    // A screen that comes up late shows what is already there.
    Redraw();
    if (bannerShown_) overlay_->ShowBanner(banner_);
    if (onConsentChoice_) overlay_->ShowConsentForm();
}

void AdSandbox::TraceAd(std::string_view sdk, AdKind kind, std::string_view unit, std::string_view phase,
                        std::string_view error) {
    if (!engine::Trace::On()) return;
    engine::TraceLine line = engine::Trace::Event("ad");
    line.Field("sdk", sdk).Field("format", AdKindName(kind)).Field("unit", unit).Field("phase", phase);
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
