#pragma once
// The phone's local-notification service: notification channels with an importance, and
// notifications scheduled on a channel to fire at a local date and time and repeat at an
// interval, which the system shows after the app has quit.
//
// The channels and the schedule are stored in the data folder as `notifications.json` with the
// same crash-safe writes as the preferences (DurableFile): every change is on disk before the call
// returns, and an unreadable file is moved aside with a warning, never overwritten. On the desktop
// nothing fires; the stored schedule is what a phone binding hands to the system (and what
// `volleytone --notifications` prints).
//
// Failures are NotificationError exceptions, as the platform's are: an unknown channel, a bad
// field, or a change that could not be stored (the change is then undone in memory too, so the
// service never reports a schedule it does not hold). Each scheduled notification is recorded as
// a `notification` trace event and each cancelled one as `notification_cancel`.
//
// Not thread-safe: main thread only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/core/use_scope.hpp"
#include "engine/prefs/durable_file.hpp"

namespace engine {

// How strongly a channel's notifications interrupt, on the platform's scale.
enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

// What to show and when.
struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;  // names of the app's drawable resources
    std::string largeIcon;
    LocalDateTime fireTime;      // the first firing, on the phone's local clock
    int64_t repeatInterval = 0;  // seconds between firings; 0 fires once
    int number = 0;              // the count the launcher badge shows
};

struct ScheduledNotification {
    int id = 0;  // chosen by the service, unique in the store
    std::string channel;
    LocalNotification notification;
};

class NotificationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LocalNotifications {
public:
    // The store's file in the data folder.
    static constexpr const char* kFileName = "notifications.json";

    // Opens (or starts) the store in `folder`. Never throws for a bad or missing file. `fs` (not
    // owned) replaces the POSIX calls; null uses them.
    explicit LocalNotifications(std::filesystem::path folder, PrefsFileSystem* fs = nullptr);
    // A service that keeps its schedule in memory only.
    static LocalNotifications MemoryOnly();

    // The service the game uses: the one given to Use (not owned; it must outlive the returned
    // scope) until that scope ends, else a process-wide memory-only one (null names that one).
    static UseScope<LocalNotifications> Use(LocalNotifications* service) { return {service_, service}; }
    static LocalNotifications& Service();

    // The channel registered under `id`, or null.
    const NotificationChannel* GetChannel(std::string_view id) const;
    // Removes the channel (nothing to do when it is missing). Its scheduled notifications stay.
    void DeleteChannel(std::string_view id);
    // Registers the channel, replacing one with the same id. Throws for an empty id or name or an
    // importance off the scale.
    void RegisterChannel(const NotificationChannel& channel);

    // The longest repeat interval, in seconds: the span of the calendar the fire times live in,
    // so no firing arithmetic can overflow. A stored file with a longer one is not read.
    static constexpr int64_t kMaxRepeatInterval = int64_t{10000} * 366 * 86400;

    // Schedules `notification` on the registered channel `channelId`; returns its id. Throws for an
    // unknown channel, an invalid fire time or a repeat interval outside 0..kMaxRepeatInterval.
    int SendNotification(const LocalNotification& notification, std::string_view channelId);
    // Schedules `notification` on `channelId` and cancels what was scheduled there before, in one
    // stored change: a crash leaves the old notifications or the new one, never both. Returns the
    // new id; throws as SendNotification does, and then nothing is changed.
    int ReplaceChannelNotifications(const LocalNotification& notification, std::string_view channelId);
    // Cancels one scheduled notification (nothing when there is none with that id).
    void CancelScheduledNotification(int id);
    // Cancels every notification scheduled on the channel; returns how many there were.
    int CancelChannelNotifications(std::string_view channelId);

    const std::vector<ScheduledNotification>& Scheduled() const { return scheduled_; }
    const std::vector<NotificationChannel>& Channels() const { return channels_; }
    bool Persistent() const { return file_.Persistent(); }
    std::filesystem::path FilePath() const { return file_.FilePath(); }

    // The first firing of `scheduled` at or after `now`; none for a one-off already past, or when
    // the next firing would come after kLastLocalDateTime.
    static std::optional<LocalDateTime> NextFiring(const ScheduledNotification& scheduled,
                                                   const LocalDateTime& now);

private:
    LocalNotifications() = default;
    bool Parse(const std::string& text, std::string& reason);
    // Throws when `notification` cannot be scheduled on `channelId`.
    void CheckSchedulable(const LocalNotification& notification, std::string_view channelId) const;
    // Schedules without checking or storing; returns the id.
    int Add(const LocalNotification& notification, std::string_view channelId);
    // Traces what Add scheduled.
    static void TraceScheduled(int id, std::string_view channelId, const LocalNotification& notification);
    void Serialize(std::string& out) const;
    // Stores the state; on failure restores `before` (the state of the previous save) and throws.
    void Commit(std::vector<NotificationChannel> channelsBefore,
                std::vector<ScheduledNotification> scheduledBefore, int nextIdBefore);

    DurableFile file_{{}, kFileName, "notifications", ""};
    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> scheduled_;
    int nextId_ = 1;
    std::string buffer_;
    static inline LocalNotifications* service_ = nullptr;
};

// "YYYY-MM-DDTHH:MM:SS", the form the trace and the store use.
std::string FormatLocalDateTime(const LocalDateTime& t);
// Reads that form; none when the text is not a valid date and time.
std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text);

}  // namespace engine
