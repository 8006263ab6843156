/*
 * Builds the whole listing as one string and prints nothing itself: a heading, then two lines for
 * each notification in the order the service holds them.
 */
#include "app/notification_listing.hpp"

namespace app {

namespace {
// Uses the largest unit that divides the interval evenly: 172800 gives "every 2 days", 90000 gives
// "every 25 h", and 5400 stays "every 5400 s". Zero or less means no repeat.
std::string Interval(int64_t seconds) {
    if (seconds <= 0) return "once";
    if (seconds % 86400 == 0)
        return seconds == 86400 ? "every day" : "every " + std::to_string(seconds / 86400) + " days";
    if (seconds % 3600 == 0) return "every " + std::to_string(seconds / 3600) + " h";
    return "every " + std::to_string(seconds) + " s";
}
}  // namespace

std::string NotificationListing(const engine::LocalNotifications& service, const std::filesystem::path& file,
                                const engine::LocalDateTime& now) {
    const auto& scheduled = service.Scheduled();
    std::string out = "Local notifications stored in " + file.string() + " (local time, now " +
                      engine::FormatLocalDateTime(now) + "):\n";
    if (scheduled.empty()) return out + "  none scheduled\n";
    for (const auto& s : scheduled) {
        const engine::LocalNotification& n = s.notification;
        // Empty when no firing is left; the repeat interval then tells a one-off that has gone by
        // from a repeat that ran out of calendar.
        auto next = engine::LocalNotifications::NextFiring(s, now);
        out += "  #" + std::to_string(s.id) + " on channel \"" + s.channel + "\": \"" + n.title + "\" / \"" +
               n.text + "\"\n";
        out += "    first " + engine::FormatLocalDateTime(n.fireTime) + ", " + Interval(n.repeatInterval) +
               ", next " +
               (next                   ? engine::FormatLocalDateTime(*next)
                : n.repeatInterval > 0 ? std::string("none before the calendar ends")
                                       : std::string("never (already fired)")) +
               "\n";
    }
    return out;
}

}  // namespace app
