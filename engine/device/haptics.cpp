/*
 * Records each haptic request in the trace, then forwards it to the output if one is set. Neither
 * step depends on the other, so a run without an output still shows what was asked for. The output
 * pointer belongs to the process, not to a run.
 */
#include "engine/device/haptics.hpp"

#include "engine/trace/trace.hpp"

namespace engine {

namespace {
Haptics::Output* output = nullptr;
}

std::string_view HapticTypeName(HapticTypes type) {
    switch (type) {
        case HapticTypes::Selection:
            return "Selection";
        case HapticTypes::Success:
            return "Success";
        case HapticTypes::Warning:
            return "Warning";
        case HapticTypes::Failure:
            return "Failure";
        case HapticTypes::LightImpact:
            return "LightImpact";
        case HapticTypes::MediumImpact:
            return "MediumImpact";
        case HapticTypes::HeavyImpact:
            return "HeavyImpact";
        case HapticTypes::RigidImpact:
            return "RigidImpact";
        case HapticTypes::SoftImpact:
            return "SoftImpact";
        case HapticTypes::None:
            return "None";
    }
    // Reached only by a value that matches none of the cases, such as one cast from an integer.
    return "Unknown";
}

void Haptics::Haptic(HapticTypes type, bool defaultToRegularVibrate, bool alsoRumble,
                     Component* coroutineSupport, int controllerId) {
    if (Trace::On()) {
        Trace::Event("haptic")
            .Field("type", HapticTypeName(type))
            .Field("type_id", static_cast<int>(type))
            .Field("fallback", defaultToRegularVibrate)
            .Field("rumble", alsoRumble)
            .Field("pattern_runner", coroutineSupport != nullptr)
            .Field("controller", controllerId);
    }
    // `coroutineSupport` is not passed on; the trace records only whether it was given.
    if (output) output->Haptic(type, defaultToRegularVibrate, alsoRumble, controllerId);
}

void Haptics::SetOutput(Output* o) {
    // Null turns the output off. The pointer is not owned, so the object must outlive its use
    // here.
    output = o;
}

}  // namespace engine
