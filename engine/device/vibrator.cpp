/*
 * Turns each call into one `vibrate` trace event, when tracing is on, with the arguments written
 * by hand as a JSON array in parameter order.
 */
#include "engine/device/vibrator.hpp"

#include <string>

#include "engine/trace/trace.hpp"

namespace engine {

Vibrator& Vibrator::GetSystemService() {
    static Vibrator vibrator;
    return vibrator;
}

void Vibrator::Vibrate() {
    if (Trace::On()) Trace::Event("vibrate").Field("call", "vibrate").RawField("args", "[]");
}

void Vibrator::Vibrate(int64_t milliseconds) {
    if (!Trace::On()) return;
    std::string args = "[";
    args += std::to_string(milliseconds);
    args += ']';
    Trace::Event("vibrate").Field("call", "vibrate").RawField("args", args);
}

void Vibrator::Vibrate(std::span<const int64_t> pattern, int repeat) {
    if (!Trace::On()) return;
    // The pattern is a nested array followed by `repeat`: {0, 200, 100} with -1 gives
    // [[0,200,100],-1], and an empty pattern gives [[],-1].
    std::string args = "[[";
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (i) args += ',';
        args += std::to_string(pattern[i]);
    }
    args += "],";
    args += std::to_string(repeat);
    args += ']';
    Trace::Event("vibrate").Field("call", "vibrate").RawField("args", args);
}

void Vibrator::Cancel() {
    if (Trace::On()) Trace::Event("vibrate").Field("call", "cancel").RawField("args", "[]");
}

}  // namespace engine
