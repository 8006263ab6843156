#pragma once
// The second ad network's user-consent SDK, as the app sees it: update the consent information
// with a request, ask whether a form is available and what the status is, load a form, show it.
// Each asynchronous call completes on a later frame with an error that is absent on success.
//
// This build's SDK is simulated: the form is a dialog over the app (sdk/ads/ad_sandbox.hpp) with
// consent / no-consent buttons, and the status it leaves is kept in the preferences store (the
// data folder), as the real SDK keeps it on the device. A fresh device outside the consent regions
// reports "not required"; a script sets another status (ConsentInformation::SetDeviceStatus).
// Every step is a `consent` trace event. Updates and loads fail while the device is offline.
#include <functional>
#include <memory>
#include <string>

namespace sdk::ads {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

// "unknown", "not_required", "required", "obtained".
const char* ConsentStatusName(ConsentStatus status);

struct FormError {
    int ErrorCode = 0;
    std::string Message;
};

struct ConsentDebugSettings {
    std::string DebugGeography;
};

struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
    std::shared_ptr<sdk::ads::ConsentDebugSettings> DebugSettings;  // none in release builds
};

class ConsentInformation {
public:
    ConsentInformation() = delete;
    static void Update(const ConsentRequestParameters& request,
                       std::function<void(const FormError*)> onConsentInfoUpdated);
    static bool IsConsentFormAvailable();
    // Unknown until the first successful update of the run.
    static sdk::ads::ConsentStatus GetConsentStatus();
    // Whether ads may be requested and shown now: the consent status known (this run's update,
    // else the one the device kept from an earlier run) is not required or obtained. False while
    // consent is required and the form has not been answered.
    static bool CanRequestAds();

    // The device's stored status, as a script or test sets it (Unknown: a fresh device).
    static void SetDeviceStatus(sdk::ads::ConsentStatus status);
    // Forget this run's update (a fresh world has none).
    static void Reset();
};

class ConsentForm {
public:
    using LoadHandler = std::function<void(std::shared_ptr<ConsentForm>, const FormError*)>;
    static void Load(LoadHandler onLoad);
    // Puts the form up; `onShow` runs once the user has made a choice.
    void Show(std::function<void(const FormError*)> onShow);
};

}  // namespace sdk::ads
