/*
 * Runs the consent flow against two stores: a status held for the current run and one kept in the
 * preferences. Update copies the stored status into the run after a short delay, and
 * ConsentForm::Show writes an answer to both. The queries read the run's status, except that
 * CanRequestAds falls back on the stored one until an update has succeeded. The usual order is
 * Update, Load, Show, and failures reach the caller as an error pointer valid only during the
 * callback.
 */
#include "sdk/ads/consent_sdk.hpp"

#include "engine/core/run_context.hpp"
#include "engine/device/connectivity.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/trace/trace.hpp"
#include "sdk/ads/ad_sandbox.hpp"

namespace sdk::ads {

namespace {

// Holds a name written by ConsentStatusName and read back by Parse, so the strings in those two
// functions must stay the same.
constexpr const char* kStatusKey = "consent_status";
constexpr const char* kChoiceKey = "consent_choice";
// Answers come a moment after the request, as from a server.
constexpr double kLatency = 0.2;

// What this run's update learnt (Unknown until it answers); a fresh world has learnt nothing.
struct RunConsent {
    ConsentStatus status = ConsentStatus::Unknown;
};
ConsentStatus& RunStatus() {
    return engine::RunState<RunConsent>().status;
}

// Matches exactly; an empty or unrecognised text gives Unknown, which DeviceStatus treats as
// nothing stored.
ConsentStatus Parse(const std::string& text) {
    if (text == "required") return ConsentStatus::Required;
    if (text == "not_required") return ConsentStatus::NotRequired;
    if (text == "obtained") return ConsentStatus::Obtained;
    return ConsentStatus::Unknown;
}

// The stored status, or the region's answer for a fresh device.
ConsentStatus DeviceStatus() {
    ConsentStatus stored = Parse(engine::Prefs::GetString(kStatusKey));
    return stored == ConsentStatus::Unknown ? ConsentStatus::NotRequired : stored;
}

// Reports the run's status as it is at the moment of the call, so a change must be assigned before
// it is traced.
void Trace(const char* phase, const FormError* error = nullptr) {
    if (!engine::Trace::On()) return;
    engine::TraceLine line = engine::Trace::Event("consent");
    line.Field("phase", phase).Field("status", ConsentStatusName(RunStatus()));
    if (error) line.Field("error", error->Message);
}

FormError Offline() {
    return {2, "Network unavailable"};
}

}  // namespace

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::NotRequired:
            return "not_required";
        case ConsentStatus::Required:
            return "required";
        case ConsentStatus::Obtained:
            return "obtained";
        default:
            return "unknown";
    }
}

void ConsentInformation::Update(const ConsentRequestParameters&,
                                std::function<void(const FormError*)> onDone) {
    Trace("update");
    // Connectivity is tested when the answer is due, not when it is asked for: going offline
    // within the 0.2 seconds fails the request. A failure leaves the run's earlier status as it
    // was.
    AdSandbox::After(kLatency, [onDone = std::move(onDone)] {
        if (!engine::Connectivity::IsOnline()) {
            FormError error = Offline();
            Trace("update_failed", &error);
            if (onDone) onDone(&error);
            return;
        }
        // Never assigns Unknown, because DeviceStatus turns that into NotRequired; a successful
        // update therefore also makes the form available.
        RunStatus() = DeviceStatus();
        Trace("updated");
        if (onDone) onDone(nullptr);
    });
}

bool ConsentInformation::IsConsentFormAvailable() {
    // The app has a form configured; the SDK knows it once the information is updated.
    return RunStatus() != ConsentStatus::Unknown;
}

ConsentStatus ConsentInformation::GetConsentStatus() {
    return RunStatus();
}

bool ConsentInformation::CanRequestAds() {
    // Before the first update a stored "obtained" already allows ads, a stored "required" blocks
    // them, and an empty store allows them as NotRequired.
    ConsentStatus status = RunStatus() != ConsentStatus::Unknown ? RunStatus() : DeviceStatus();
    return status == ConsentStatus::NotRequired || status == ConsentStatus::Obtained;
}

void ConsentInformation::SetDeviceStatus(sdk::ads::ConsentStatus status) {
    // Only the preferences change here. A run that has already updated keeps its status until the
    // next Update.
    if (status == ConsentStatus::Unknown) {
        engine::Prefs::DeleteKey(kStatusKey);
        engine::Prefs::DeleteKey(kChoiceKey);
    } else {
        engine::Prefs::SetString(kStatusKey, ConsentStatusName(status));
    }
}

void ConsentInformation::Reset() {
    RunStatus() = ConsentStatus::Unknown;
}

void ConsentForm::Load(LoadHandler onLoad) {
    Trace("load");
    AdSandbox::After(kLatency, [onLoad = std::move(onLoad)] {
        if (!engine::Connectivity::IsOnline()) {
            FormError error = Offline();
            Trace("load_failed", &error);
            if (onLoad) onLoad(nullptr, &error);
            return;
        }
        Trace("loaded");
        if (onLoad) onLoad(std::make_shared<ConsentForm>(), nullptr);
    });
}

void ConsentForm::Show(std::function<void(const FormError*)> onShow) {
    Trace("show");
    // The callback does not capture the form, so the caller may release it while the dialog is up.
    AdSandbox::ShowConsentForm([onShow = std::move(onShow)](bool consented) {
        // Either answer is a choice made: the status is obtained, the answer kept beside it.
        RunStatus() = ConsentStatus::Obtained;
        // Stored before onShow runs, so a handler that asks CanRequestAds already sees the new
        // status.
        engine::Prefs::SetString(kStatusKey, ConsentStatusName(RunStatus()));
        engine::Prefs::SetString(kChoiceKey, consented ? "consent" : "no_consent");
        if (engine::Trace::On()) {
            engine::Trace::Event("consent")
                .Field("phase", "dismissed")
                .Field("status", ConsentStatusName(RunStatus()))
                .Field("choice", consented ? "consent" : "no_consent");
        }
        if (onShow) onShow(nullptr);
    });
}

}  // namespace sdk::ads
