#pragma once
// The phone's system vibrator service. Each call is recorded as a `vibrate` trace event with the
// call's name and its arguments; nothing else happens off the phone.
#include <cstdint>
#include <span>

namespace engine {

class Vibrator {
public:
    // The service object the platform hands out for "vibrator" (one per process).
    static Vibrator& GetSystemService();

    // vibrate(): the platform's default short buzz.
    void Vibrate();
    // vibrate(milliseconds).
    void Vibrate(int64_t milliseconds);
    // vibrate(pattern, repeat): off/on durations in milliseconds; `repeat` is the index to loop
    // from, -1 for no repeat.
    void Vibrate(std::span<const int64_t> pattern, int repeat);
    // cancel(): stops any vibration.
    void Cancel();
    // Whether the hardware has a vibrator (the stand-in says yes).
    bool HasVibrator() const { return true; }

private:
    Vibrator() = default;
};

}  // namespace engine
