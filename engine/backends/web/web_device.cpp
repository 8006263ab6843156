/*
 * Joins the engine's haptics, torch and accelerometer to the page's script. Pulses and torch
 * changes go out through imported functions once a WebDevice has registered itself. Motion
 * readings come in through an exported function and need no WebDevice.
 */
#include "engine/backends/web/web_device.hpp"

#include <emscripten/emscripten.h>

#include "engine/input/input.hpp"

extern "C" {
// From web/volleytone_lib.js.
void vt_vibrate(int milliseconds);
void vt_torch(int on);

// The page's devicemotion listener: acceleration with gravity in g, in the engine's axes (lying
// flat face up reads z = -1).
EMSCRIPTEN_KEEPALIVE void vt_device_motion(float x, float y, float z) {
    engine::Input::SetAcceleration({x, y, z});
}
}

namespace engine {

bool InBrowserPage() {
    // In JavaScript, typeof on an undeclared name gives 'undefined' instead of throwing, so this
    // also works under node.
    return EM_ASM_INT({ return typeof window != 'undefined' && typeof document != 'undefined'; }) != 0;
}

WebDevice::WebDevice() {
    Haptics::SetOutput(this);
    Torch::SetOutput(this);
}

WebDevice::~WebDevice() {
    Haptics::SetOutput(nullptr);
    Torch::SetOutput(nullptr);
}

int WebDevice::BuzzMilliseconds(HapticTypes type) {
    switch (type) {
        case HapticTypes::Selection:
            return 8;
        case HapticTypes::LightImpact:
            return 10;
        case HapticTypes::RigidImpact:
            return 15;
        case HapticTypes::MediumImpact:
        case HapticTypes::Success:
            return 20;
        case HapticTypes::SoftImpact:
        case HapticTypes::Warning:
            return 25;
        case HapticTypes::HeavyImpact:
        case HapticTypes::Failure:
            return 35;
        case HapticTypes::None:
            return 0;
    }
    return 0;
}

// Only the type matters here: Success calls vt_vibrate(20), while None gives 0 and makes no call.
void WebDevice::Haptic(HapticTypes type, bool, bool, int) {
    if (int ms = BuzzMilliseconds(type)) vt_vibrate(ms);
}

void WebDevice::Set(bool on) {
    vt_torch(on ? 1 : 0);
}

}  // namespace engine
