#pragma once
// The phone's vibrator service, and the haptic pulse of every shot and explosion.
#include <cstdint>
#include <span>

#include "engine/device/vibrator.hpp"

namespace Varnexa {

// One medium-impact pulse from the haptics service (no fallback vibration, controller rumble on,
// the current controller). Callers check the vibrate setting first.
void HapticPulse();

// Static operations over the system vibrator, found on first use.
class Vibration {
public:
    // The vibrator service object; set on first use of the class.
    static engine::Vibrator* vibrator;

    // vibrate() with no arguments.
    static void Vibrate();
    // vibrate(milliseconds).
    static void Vibrate(int64_t milliseconds);
    // vibrate(pattern, repeat): off/on durations in milliseconds, `repeat` the index to loop from
    // (-1: none).
    static void Vibrate(std::span<const int64_t> pattern, int repeat);
    // Always true, whatever the hardware.
    static bool HasVibrator();
    // cancel().
    static void Cancel();
    // Always true.
    static bool isAndroid();

private:
    static void Initialise();
};

}  // namespace Varnexa
