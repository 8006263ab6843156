/*
 * Keeps notification channels and scheduled notifications in memory and mirrors them to one JSON
 * document through a DurableFile. A call that changes something copies the old state, edits the
 * live vectors and hands the copy to Commit, which writes everything or puts the copy back and
 * throws. Trace events come after Commit, so a change that was refused leaves no trace. Loading
 * runs the other way: the constructor gives Parse to the file, and Parse replaces the live state
 * only once the whole document has passed its checks.
 */
#include "engine/device/local_notifications.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/trace/trace.hpp"

namespace engine {
namespace {

// Serialize writes this number and Parse demands exactly it, so raising it makes files stored with
// the old number fail to load.
constexpr int kVersion = 1;

// The month range is tested before the month indexes kDays. Leap years follow the Gregorian rule:
// 2000-02-29 passes, 1900-02-29 does not. Second 60 is refused, so there are no leap seconds.
bool ValidDateTime(const LocalDateTime& t) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12) return false;
    bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    int days = kDays[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
    return t.day >= 1 && t.day <= days && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
           t.second >= 0 && t.second < 60;
}

// The pointer refers into `object` and is good only while that JSON value lives unchanged. A
// missing key and a value of another type both give null.
const std::string* Text(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// A number written with a fraction, such as 1.0, is a floating-point value to the JSON library and
// gives none here.
std::optional<int64_t> Integer(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

}  // namespace

// Zero padding keeps the fixed positions that ParseLocalDateTime reads: year 987 becomes 0987. A
// valid date fills 19 characters and the terminator.
std::string FormatLocalDateTime(const LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text) {
    // Fixed positions: YYYY-MM-DDTHH:MM:SS.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    // from_chars stops quietly at the first non-digit, so the end pointer must show that all
    // `length` characters were used: "1x" reads as 1 but ends early. It also accepts a minus, so
    // "-1" has to be refused by the sign test.
    auto field = [&](size_t at, size_t length, int& out) {
        auto r = std::from_chars(text.data() + at, text.data() + at + length, out);
        return r.ec == std::errc() && r.ptr == text.data() + at + length && text[at] != '-' &&
               text[at] != '+';
    };
    LocalDateTime t;
    // ValidDateTime stands last because it needs all six fields filled; the chain stops at the
    // first field that fails to read.
    if (!field(0, 4, t.year) || !field(5, 2, t.month) || !field(8, 2, t.day) || !field(11, 2, t.hour) ||
        !field(14, 2, t.minute) || !field(17, 2, t.second) || !ValidDateTime(t)) {
        return std::nullopt;
    }
    return t;
}

// An empty folder means the current directory here, unlike the empty one the memory-only
// constructor gives file_. Load is called from the body, when every member is initialized, because
// Parse assigns channels_, scheduled_ and nextId_.
LocalNotifications::LocalNotifications(std::filesystem::path folder, PrefsFileSystem* fs)
    : file_(folder.empty() ? std::filesystem::path(".") : std::move(folder), kFileName, "notifications",
            "the change is not made", fs) {
    file_.Load([this](const std::string& bytes, std::string& reason) { return Parse(bytes, reason); });
}

LocalNotifications LocalNotifications::MemoryOnly() {
    return LocalNotifications();
}

// The fallback is built on first need and lives as long as the process, so what is scheduled on it
// while no service is in use is still there after a later Use scope ends.
LocalNotifications& LocalNotifications::Service() {
    if (service_) return *service_;
    static LocalNotifications memory = MemoryOnly();
    return memory;
}

// ---- Channels ----

const NotificationChannel* LocalNotifications::GetChannel(std::string_view id) const {
    auto it = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == id; });
    return it == channels_.end() ? nullptr : &*it;
}

void LocalNotifications::DeleteChannel(std::string_view id) {
    auto it = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == id; });
    if (it == channels_.end()) return;
    // Copied before the erase so that Commit can bring the channel back. The other two arguments
    // are the current values, so restoring them changes nothing.
    auto before = channels_;
    channels_.erase(it);
    Commit(std::move(before), scheduled_, nextId_);
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    if (channel.id.empty()) throw NotificationError("a notification channel needs an id");
    if (channel.name.empty())
        throw NotificationError("notification channel \"" + channel.id + "\" needs a name");
    // An enum class can carry a number outside its named values. Parse refuses a whole file over
    // one importance outside 0-4, so such a value must not get stored.
    int importance = static_cast<int>(channel.importance);
    if (importance < 0 || importance > 4) {
        throw NotificationError("notification channel \"" + channel.id + "\": importance " +
                                std::to_string(importance) + " is off the scale 0-4");
    }
    auto before = channels_;
    auto it =
        std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
    // Replacing in place keeps the channel's position in Channels() and in the stored array.
    if (it == channels_.end()) {
        channels_.push_back(channel);
    } else {
        *it = channel;
    }
    Commit(std::move(before), scheduled_, nextId_);
}

// ---- Schedule ----

void LocalNotifications::CheckSchedulable(const LocalNotification& notification,
                                          std::string_view channelId) const {
    std::string where = "notification on channel \"" + std::string(channelId) + "\": ";
    if (!GetChannel(channelId)) throw NotificationError(where + "the channel is not registered");
    if (!ValidDateTime(notification.fireTime))
        throw NotificationError(where + "the fire time is not a valid date");
    // Zero passes and means a single firing. Parse applies the same two bounds, so an interval
    // accepted here is also accepted when the file is read back.
    if (notification.repeatInterval < 0) throw NotificationError(where + "the repeat interval is negative");
    if (notification.repeatInterval > kMaxRepeatInterval)
        throw NotificationError(where + "the repeat interval is longer than the calendar");
}

// With nextId_ at 5 this returns 5 and leaves 6. Cancelling does not free a number; it is handed
// out again only when a failed Commit puts nextId_ back. Callers must save both scheduled_ and
// nextId_ before calling, since both change here.
int LocalNotifications::Add(const LocalNotification& notification, std::string_view channelId) {
    int id = nextId_++;
    scheduled_.push_back({id, std::string(channelId), notification});
    return id;
}

void LocalNotifications::TraceScheduled(int id, std::string_view channelId,
                                        const LocalNotification& notification) {
    if (!Trace::On()) return;
    Trace::Event("notification")
        .Field("id", id)
        .Field("channel", channelId)
        .Field("title", notification.title)
        .Field("text", notification.text)
        .Field("fire_time", FormatLocalDateTime(notification.fireTime))
        .Field("repeat", notification.repeatInterval);
}

int LocalNotifications::SendNotification(const LocalNotification& notification, std::string_view channelId) {
    CheckSchedulable(notification, channelId);
    auto before = scheduled_;
    int nextIdBefore = nextId_;
    int id = Add(notification, channelId);
    Commit(channels_, std::move(before), nextIdBefore);
    TraceScheduled(id, channelId, notification);
    return id;
}

int LocalNotifications::ReplaceChannelNotifications(const LocalNotification& notification,
                                                    std::string_view channelId) {
    CheckSchedulable(notification, channelId);
    // The ids are gathered now because the entries are gone by the time the cancellations are
    // traced.
    std::vector<int> earlier;
    for (const auto& s : scheduled_) {
        if (s.channel == channelId) earlier.push_back(s.id);
    }
    auto before = scheduled_;
    int nextIdBefore = nextId_;
    // The erase must come before Add: the new entry carries the same channel and would be removed
    // with the old ones.
    std::erase_if(scheduled_, [&](const auto& s) { return s.channel == channelId; });
    int id = Add(notification, channelId);
    Commit(channels_, std::move(before), nextIdBefore);
    TraceScheduled(id, channelId, notification);
    // The trace shows the new notification first, then one cancellation for each replaced id, in
    // schedule order.
    if (Trace::On()) {
        for (int old : earlier)
            Trace::Event("notification_cancel").Field("id", old).Field("channel", channelId);
    }
    return id;
}

void LocalNotifications::CancelScheduledNotification(int id) {
    auto it = std::find_if(scheduled_.begin(), scheduled_.end(), [&](const auto& s) { return s.id == id; });
    if (it == scheduled_.end()) return;
    auto before = scheduled_;
    // The erase invalidates `it`, and the trace after Commit still needs the channel name.
    std::string channel = it->channel;
    scheduled_.erase(it);
    Commit(channels_, std::move(before), nextId_);
    if (Trace::On()) Trace::Event("notification_cancel").Field("id", id).Field("channel", channel);
}

int LocalNotifications::CancelChannelNotifications(std::string_view channelId) {
    std::vector<int> ids;
    for (const auto& s : scheduled_) {
        if (s.channel == channelId) ids.push_back(s.id);
    }
    // With nothing to cancel, the file is not written again.
    if (ids.empty()) return 0;
    auto before = scheduled_;
    std::erase_if(scheduled_, [&](const auto& s) { return s.channel == channelId; });
    Commit(channels_, std::move(before), nextId_);
    if (Trace::On()) {
        for (int id : ids) Trace::Event("notification_cancel").Field("id", id).Field("channel", channelId);
    }
    return static_cast<int>(ids.size());
}

std::optional<LocalDateTime> LocalNotifications::NextFiring(const ScheduledNotification& scheduled,
                                                            const LocalDateTime& now) {
    const LocalNotification& n = scheduled.notification;
    // Seconds by which `now` is past the first firing; zero or less means that firing is still to
    // come or is due this second.
    int64_t late = LocalSeconds(now) - LocalSeconds(n.fireTime);
    if (late <= 0) return n.fireTime;
    // This function takes any entry, not just a checked one. The lower bound prevents a division
    // by zero below, and the upper one keeps the sums within 64 bits.
    if (n.repeatInterval <= 0 || n.repeatInterval > kMaxRepeatInterval) return std::nullopt;
    // Division rounded up. First firing 08:00:00, interval 3600, now 10:30:00: late is 9000, (9000
    // + 3599) / 3600 is 3, so the answer is 11:00:00. At exactly 10:00:00, late is 7200 and the
    // result is 2, which is 10:00:00 itself.
    int64_t repeats = (late + n.repeatInterval - 1) / n.repeatInterval;
    int64_t next = LocalSeconds(n.fireTime) + repeats * n.repeatInterval;
    // Compared as seconds first, so AddSeconds is not asked for a date beyond the last one.
    if (next > LocalSeconds(kLastLocalDateTime)) return std::nullopt;
    return AddSeconds(n.fireTime, repeats * n.repeatInterval);
}

// ---- Storing ----

void LocalNotifications::Commit(std::vector<NotificationChannel> channelsBefore,
                                std::vector<ScheduledNotification> scheduledBefore, int nextIdBefore) {
    // In memory only, the change already made by the caller simply stands and the copies are
    // dropped.
    if (!Persistent()) return;
    // Serialize appends, so the reused buffer must be emptied or the previous document would stay
    // in front of the new one.
    buffer_.clear();
    Serialize(buffer_);
    if (file_.Save(buffer_)) return;
    // All three parts go back together before the throw, so the caller sees the schedule as it was
    // before the call.
    channels_ = std::move(channelsBefore);
    scheduled_ = std::move(scheduledBefore);
    nextId_ = nextIdBefore;
    throw NotificationError("the notification schedule cannot be stored in " + FilePath().string());
}

// The keys must match those Parse looks up: one missing or renamed makes the next load refuse the
// file, while an extra one is ignored.
void LocalNotifications::Serialize(std::string& out) const {
    nlohmann::json channels = nlohmann::json::array();
    for (const auto& c : channels_) {
        channels.push_back({{"id", c.id},
                            {"name", c.name},
                            {"description", c.description},
                            {"importance", static_cast<int>(c.importance)}});
    }
    nlohmann::json notifications = nlohmann::json::array();
    for (const auto& s : scheduled_) {
        const LocalNotification& n = s.notification;
        notifications.push_back({{"id", s.id},
                                 {"channel", s.channel},
                                 {"title", n.title},
                                 {"text", n.text},
                                 {"small_icon", n.smallIcon},
                                 {"large_icon", n.largeIcon},
                                 {"fire_time", FormatLocalDateTime(n.fireTime)},
                                 {"repeat_interval", n.repeatInterval},
                                 {"number", n.number}});
    }
    nlohmann::json doc = {{"version", kVersion},
                          {"next_id", nextId_},
                          {"channels", channels},
                          {"notifications", notifications}};
    // Replace, not fail, on text that is not UTF-8: a stored reminder must never stop the save.
    out += doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += '\n';
}

// Strict, like the preferences: a file the writer would not produce is not half-loaded.
bool LocalNotifications::Parse(const std::string& text, std::string& reason) {
    nlohmann::json doc;
    if (!ParseStoredObject(text, doc, reason)) return false;
    // A missing version is an empty optional, which is unequal to kVersion, so both cases end
    // here.
    if (Integer(doc, "version") != kVersion) {
        reason = "\"version\" is missing or not " + std::to_string(kVersion);
        return false;
    }
    auto nextId = Integer(doc, "next_id");
    auto channels = doc.find("channels");
    auto notifications = doc.find("notifications");
    // The upper bound makes the cast to int at the end lossless.
    if (!nextId || *nextId < 1 || *nextId > INT32_MAX || channels == doc.end() || !channels->is_array() ||
        notifications == doc.end() || !notifications->is_array()) {
        reason =
            "expected \"next_id\" (a positive integer) and the arrays \"channels\" and \"notifications\"";
        return false;
    }
    std::vector<NotificationChannel> readChannels;
    for (size_t i = 0; i < channels->size(); ++i) {
        const auto& c = (*channels)[i];
        std::string where = "channel " + std::to_string(i + 1) + ": ";
        // These stay null when the entry is not an object, so that case fails the same check as a
        // missing field.
        const std::string *id = nullptr, *name = nullptr, *description = nullptr;
        std::optional<int64_t> importance;
        if (c.is_object()) {
            id = Text(c, "id"), name = Text(c, "name"), description = Text(c, "description");
            importance = Integer(c, "importance");
        }
        if (!id || id->empty() || !name || !description || !importance || *importance < 0 ||
            *importance > 4) {
            reason = where + "expected \"id\", \"name\", \"description\" and \"importance\" 0-4";
            return false;
        }
        readChannels.push_back({*id, *name, *description, static_cast<NotificationImportance>(*importance)});
    }
    std::vector<ScheduledNotification> readScheduled;
    for (size_t i = 0; i < notifications->size(); ++i) {
        const auto& n = (*notifications)[i];
        std::string where = "notification " + std::to_string(i + 1) + ": ";
        if (!n.is_object()) {
            reason = where + "not an object";
            return false;
        }
        auto id = Integer(n, "id"), repeat = Integer(n, "repeat_interval"), number = Integer(n, "number");
        // The order matters: the entries are used by index below, from 0 for the channel to 5 for
        // the fire time.
        const std::string* fields[] = {Text(n, "channel"),    Text(n, "title"),      Text(n, "text"),
                                       Text(n, "small_icon"), Text(n, "large_icon"), Text(n, "fire_time")};
        bool complete =
            std::all_of(std::begin(fields), std::end(fields), [](auto* f) { return f != nullptr; });
        // An id must lie below next_id, or Add could later hand out one already in use: with
        // next_id 5, ids 1 to 4 pass. The channel need not be registered, because DeleteChannel
        // leaves its notifications behind.
        if (!id || *id < 1 || *id >= *nextId || !repeat || *repeat < 0 || *repeat > kMaxRepeatInterval ||
            !number || *number < INT32_MIN || *number > INT32_MAX || !complete) {
            reason = where + "a field is missing or out of range";
            return false;
        }
        auto fireTime = ParseLocalDateTime(*fields[5]);
        if (!fireTime) {
            reason = where + "\"fire_time\" is not YYYY-MM-DDTHH:MM:SS";
            return false;
        }
        readScheduled.push_back({static_cast<int>(*id),
                                 *fields[0],
                                 {*fields[1], *fields[2], *fields[3], *fields[4], *fireTime, *repeat,
                                  static_cast<int>(*number)}});
    }
    // Reached only when every entry passed, so a bad last notification leaves the live state
    // untouched.
    channels_ = std::move(readChannels);
    scheduled_ = std::move(readScheduled);
    nextId_ = static_cast<int>(*nextId);
    return true;
}

}  // namespace engine
