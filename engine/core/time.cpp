/*
 * Reads the current world's clock and does calendar arithmetic on local date-times. A date becomes
 * a count of seconds from 1970-01-01, is added to as a plain integer and is turned back into
 * calendar fields, so month ends and leap years need no special case in AddSeconds. LocalNow uses
 * the same path to add elapsed real time to the run's start date.
 */
#include "engine/core/time.hpp"

#include <algorithm>

#include "engine/core/world.hpp"

namespace engine {

double Time::time() {
    return World::Current().clock().time;
}
float Time::deltaTime() {
    return static_cast<float>(World::Current().clock().deltaTime);
}
double Time::unscaledTime() {
    return World::Current().clock().unscaledTime;
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(World::Current().clock().unscaledDeltaTime);
}
double Time::realtimeSinceStartup() {
    return World::Current().clock().realtimeSinceStartup;
}
float Time::timeScale() {
    return static_cast<float>(World::Current().clock().timeScale);
}
void Time::SetTimeScale(float scale) {
    // NaN compares false both ways and becomes 0.
    World::Current().clock().timeScale = scale > 0 ? std::min<double>(scale, kMaxTimeScale) : 0;
}
float Time::fixedDeltaTime() {
    return static_cast<float>(World::Current().clock().fixedDeltaTime);
}
int64_t Time::frameCount() {
    return World::Current().clock().frameCount;
}

LocalDateTime Time::LocalNow() {
    const FrameClock& c = World::Current().clock();
    // The clock stops at the calendar's last second rather than run into years nothing can store.
    int64_t left = LocalSeconds(kLastLocalDateTime) - LocalSeconds(c.localStart);
    // Negative elapsed time counts as none. The limit is compared in double before the cast below,
    // so a value too large for int64_t is never converted.
    double elapsed = std::max(c.realtimeSinceStartup, 0.0);
    if (left <= 0 || elapsed >= static_cast<double>(left))
        return left <= 0 ? c.localStart : kLastLocalDateTime;
    return AddSeconds(c.localStart, static_cast<int64_t>(elapsed));
}

namespace {
// Days from 1970-01-01 for a proleptic Gregorian date, and back (Howard Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Subtracting 399 makes the division round down, so year
    // -1 falls in era -1 and yoe stays within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March 1 gives 0 and April 1 gives (153 * 1 + 2) / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing: day 1460, the leap day ending the fourth year,
    // gives 1459 / 365 = 3, not 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
}  // namespace

int64_t LocalSeconds(const LocalDateTime& t) {
    int64_t days = DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

LocalDateTime AddSeconds(LocalDateTime t, int64_t seconds) {
    int64_t secs = LocalSeconds(t) + seconds;
    // Rounds down for times before 1970: -1 gives day -1 and rest 86399, which is 23:59:59.
    int64_t day = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
    int64_t rest = secs - day * 86400;
    LocalDateTime out;
    CivilFromDays(day, out.year, out.month, out.day);
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest % 3600 / 60);
    out.second = static_cast<int>(rest % 60);
    return out;
}

}  // namespace engine
