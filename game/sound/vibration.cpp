/*
 * Forwards vibration calls to one system service object, whose address is kept in a static pointer
 * from first use; the haptic pulse goes to a separate service and does not touch that pointer.
 */
#include "game/sound/vibration.hpp"

#include "engine/device/haptics.hpp"

namespace Varnexa {

void HapticPulse() {
    engine::Haptics::Haptic(engine::HapticTypes::MediumImpact, false, true, nullptr, -1);
}

engine::Vibrator* Vibration::vibrator = nullptr;

void Vibration::Initialise() {
    if (!vibrator) vibrator = &engine::Vibrator::GetSystemService();
}

void Vibration::Vibrate() {
    Initialise();
    vibrator->Vibrate();
}

void Vibration::Vibrate(int64_t milliseconds) {
    Initialise();
    vibrator->Vibrate(milliseconds);
}

void Vibration::Vibrate(std::span<const int64_t> pattern, int repeat) {
    Initialise();
    vibrator->Vibrate(pattern, repeat);
}

bool Vibration::HasVibrator() {
    // The result does not depend on this lookup, which only makes sure the pointer is set.
    Initialise();
    return true;
}

void Vibration::Cancel() {
    Initialise();
    vibrator->Cancel();
}

bool Vibration::isAndroid() {
    Initialise();
    return true;
}

}  // namespace Varnexa
