#pragma once
// The phone's haptic engine (and a paired game controller's rumble). Each call is recorded as a
// `haptic` trace event; a device backend may install itself to render the pulse.
#include <string_view>

namespace engine {

class Component;

// Kinds of pulse, numbered as the platform haptics service numbers them.
enum class HapticTypes {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};

std::string_view HapticTypeName(HapticTypes type);

class Haptics {
public:
    // One pulse of `type`. `defaultToRegularVibrate`: fall back to a plain vibration where haptics
    // are unsupported; `alsoRumble`: also rumble a connected game controller; `coroutineSupport`:
    // the component timed patterns would run on (none for a single pulse); `controllerId`: which
    // controller (-1: the current one). Recorded as `haptic` with type, fallback, rumble, controller.
    static void Haptic(HapticTypes type, bool defaultToRegularVibrate = false, bool alsoRumble = true,
                       Component* coroutineSupport = nullptr, int controllerId = -1);

    // Backend side: receives every pulse after it is traced (not owned; null: none).
    class Output {
    public:
        virtual ~Output() = default;
        virtual void Haptic(HapticTypes type, bool defaultToRegularVibrate, bool alsoRumble,
                            int controllerId) = 0;
    };
    static void SetOutput(Output* output);
};

}  // namespace engine
