#pragma once
// Time as the frame loop sees it. Everything here is read from the frame loop, never from the OS:
// a backend hands each frame its real duration, and the headless backend makes that a fixed step.
#include <cstdint>

namespace engine {

// Game time runs at most this many times real time (Unity's bound too).
constexpr double kMaxTimeScale = 100;
// A frame runs at most this many fixed steps, whatever the time scale and step length.
constexpr int kMaxFixedStepsPerFrame = 100;
// Frame durations add up in floating point: a deadline within this of the clock has been reached.
// Far below a frame.
constexpr double kTimeSlack = 1e-6;

struct LocalDateTime {
    int year = 2026, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The last second the local clock shows: dates are written with four-digit years.
inline constexpr LocalDateTime kLastLocalDateTime{9999, 12, 31, 23, 59, 59};

struct FrameClock {
    double time = 0;          // scaled game time since start, seconds
    double deltaTime = 0;     // scaled duration of this frame
    double unscaledTime = 0;  // game time ignoring the time scale
    double unscaledDeltaTime = 0;
    double realtimeSinceStartup = 0;
    double timeScale = 1;
    double fixedDeltaTime = 0.02;       // scaled seconds per fixed step
    double maximumDeltaTime = 1.0 / 3;  // a longer frame (a stall) counts as this long in game time
    int64_t frameCount = 0;
    LocalDateTime localStart;  // local wall-clock time when the run started
};

// Static view of the current world's clock.
class Time {
public:
    static double time();
    static float deltaTime();
    static double unscaledTime();
    static float unscaledDeltaTime();
    static double realtimeSinceStartup();
    static float timeScale();
    // Scales game time from now on, clamped to 0..kMaxTimeScale; 0 stops scaled time (real-time
    // waits still run).
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static int64_t frameCount();
    // Local wall-clock time now: the start time plus the real time elapsed, at most
    // kLastLocalDateTime.
    static LocalDateTime LocalNow();
};

// Adds `seconds` to a local date and time (calendar-correct, no time zones).
LocalDateTime AddSeconds(LocalDateTime t, int64_t seconds);
// Seconds from 1970-01-01T00:00:00 to `t` on the same local clock (no time zones), so the
// difference of two of them is the seconds between two local times.
int64_t LocalSeconds(const LocalDateTime& t);

}  // namespace engine
