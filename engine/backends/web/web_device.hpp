#pragma once
// The phone's services in a browser page, for the browser build: haptic pulses as
// navigator.vibrate buzzes, the torch as the rear camera's `torch` constraint (a quiet no-op where
// the browser has neither), and the page's devicemotion readings as the accelerometer (the page's
// script, web/pre.js, calls vt_device_motion from its listener, on the main thread).
#include "engine/device/haptics.hpp"
#include "engine/device/torch.hpp"

namespace engine {

// True in a browser page (false under node, where the headless runner plays scripts).
bool InBrowserPage();

class WebDevice : public Haptics::Output, public Torch::Output {
public:
    // Installs itself as the haptics and torch output; the destructor takes it out again.
    WebDevice();
    ~WebDevice() override;
    WebDevice(const WebDevice&) = delete;
    WebDevice& operator=(const WebDevice&) = delete;

    void Haptic(HapticTypes type, bool defaultToRegularVibrate, bool alsoRumble, int controllerId) override;
    void Set(bool on) override;

    // How long a buzz stands in for a pulse of `type`, in milliseconds (0: none).
    static int BuzzMilliseconds(HapticTypes type);
};

}  // namespace engine
