// The local-notification service: what it stores survives a restart and a failed write, bad
// requests are refused, and the next firing of a repeating notification is found on the clock.
#include "engine/device/local_notifications.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "tests/engine/prefs/prefs_test_support.hpp"

namespace engine {
namespace {

using prefs_test::FaultyFileSystem;
using prefs_test::TempDir;

const NotificationChannel kDaily{"daily", "Daily", "Once a day", NotificationImportance::High};

// A reminder for 24 December 2026 at the given hour, repeated daily (86400 s) unless told
// otherwise; a repeat of 0 makes it a one-off.
LocalNotification Evening(int hour, int64_t repeat = 86400) {
    return {"Title", "Text", "icon_0", "icon_1", {2026, 12, 24, hour, 0, 0}, repeat, 11};
}

// Ending one service and opening another on the same directory plays the restart, so whatever the
// second one knows was read from disk.
TEST(LocalNotifications, ChannelsAndScheduleSurviveARestartAndIdsAreNeverReused) {
    TempDir dir;
    int first = 0, second = 0;
    {
        LocalNotifications service(dir.path());
        service.RegisterChannel(kDaily);
        service.RegisterChannel({"other", "Other", "", NotificationImportance::Low});
        first = service.SendNotification(Evening(19), "daily");
        second = service.SendNotification(Evening(20, 0), "other");
        // The higher id is the one cancelled. With ids 1 and 2, only 1 is left in the schedule, so
        // counting on from the highest survivor would hand out 2 again; the next id has to be
        // stored by itself.
        service.CancelScheduledNotification(second);
    }
    LocalNotifications reread(dir.path());
    ASSERT_EQ(reread.Channels().size(), 2u);
    ASSERT_NE(reread.GetChannel("daily"), nullptr);
    EXPECT_EQ(reread.GetChannel("daily")->importance, NotificationImportance::High);
    EXPECT_EQ(reread.GetChannel("other")->name, "Other");
    ASSERT_EQ(reread.Scheduled().size(), 1u);
    const ScheduledNotification& kept = reread.Scheduled()[0];
    EXPECT_EQ(kept.id, first);
    EXPECT_EQ(kept.channel, "daily");
    const LocalNotification& n = kept.notification;
    EXPECT_EQ(std::tie(n.title, n.text, n.smallIcon, n.largeIcon),
              std::make_tuple("Title", "Text", "icon_0", "icon_1"));
    EXPECT_EQ(FormatLocalDateTime(n.fireTime), "2026-12-24T19:00:00");
    EXPECT_EQ(n.repeatInterval, 86400);
    EXPECT_EQ(n.number, 11);
    // The cancelled id is not handed out again after the restart.
    reread.RegisterChannel(kDaily);
    // Registering a channel that was already loaded is allowed, and sending to it goes on as
    // before.
    EXPECT_GT(reread.SendNotification(Evening(18), "daily"), second);
}

TEST(LocalNotifications, RefusesBadRequestsAndChangesNothing) {
    LocalNotifications service = LocalNotifications::MemoryOnly();
    service.RegisterChannel(kDaily);
    LocalNotification badDate = Evening(19);
    // 2026 is not a leap year, so this day does not exist.
    badDate.fireTime = {2026, 2, 29, 19, 0, 0};
    LocalNotification badHour = Evening(19);
    badHour.fireTime.hour = 24;
    struct Case {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"unknown channel", [&] { service.SendNotification(Evening(19), "nowhere"); }},
        {"deleted channel",
         [&] {
             service.RegisterChannel({"gone", "Gone", "", NotificationImportance::Default});
             service.DeleteChannel("gone");
             service.SendNotification(Evening(19), "gone");
         }},
        {"29 February of a common year", [&] { service.SendNotification(badDate, "daily"); }},
        {"hour 24", [&] { service.SendNotification(badHour, "daily"); }},
        {"negative repeat", [&] { service.SendNotification(Evening(19, -1), "daily"); }},
        {"channel without id",
         [&] {
             service.RegisterChannel({"", "Name", "", NotificationImportance::High});
         }},
        {"channel without name",
         [&] {
             service.RegisterChannel({"x", "", "", NotificationImportance::High});
         }},
        {"importance off the scale",
         [&] {
             service.RegisterChannel({"x", "X", "", static_cast<NotificationImportance>(5)});
         }},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(c.call(), NotificationError) << c.what;
    }
    EXPECT_TRUE(service.Scheduled().empty());
    // Only "daily" is left: "gone" was deleted within its own case, and the three refused
    // registrations added nothing.
    EXPECT_EQ(service.Channels().size(), 1u);
}

TEST(LocalNotifications, AScheduleThatCannotBeStoredIsNotReportedAsScheduled) {
    TempDir dir;
    // The service keeps using this file system through a pointer, so it is declared outside the
    // service's scope and outlives it.
    FaultyFileSystem files;
    {
        LocalNotifications service(dir.path(), &files);
        service.RegisterChannel(kDaily);
        int kept = service.SendNotification(Evening(19), "daily");
        // Saving depends on a rename, so from here every save fails until Heal.
        files.Fail(FaultyFileSystem::Op::Rename, EIO);
        LogCapture log;
        // Both calls change the schedule and then fail to store it, so each has to undo its change
        // before throwing: the 20:00 reminder is not added and the 19:00 one is not removed.
        EXPECT_THROW(service.SendNotification(Evening(20), "daily"), NotificationError);
        EXPECT_THROW(service.CancelScheduledNotification(kept), NotificationError);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "notifications: cannot save"));
        // Memory still matches the disk: the one stored reminder, not cancelled.
        ASSERT_EQ(service.Scheduled().size(), 1u);
        EXPECT_EQ(service.Scheduled()[0].id, kept);
        files.Heal();
        // This save writes the whole schedule, so a leftover of the failed calls would reach the
        // disk with it.
        int next = service.SendNotification(Evening(21), "daily");
        EXPECT_GT(next, kept);
    }
    LocalNotifications reread(dir.path());
    // The entries are 19:00 and 21:00; the 20:00 one, whose sending threw, must not turn up.
    ASSERT_EQ(reread.Scheduled().size(), 2u);
    EXPECT_EQ(reread.Scheduled()[1].notification.fireTime.hour, 21);
}

TEST(LocalNotifications, AnUnreadableStoreIsMovedAsideAndTheBackupUsed) {
    TempDir dir;
    {
        LocalNotifications service(dir.path());
        // Each change is saved at once. The registration writes the first file and the sending the
        // second, which leaves the first as the backup.
        service.RegisterChannel(kDaily);
        service.SendNotification(Evening(19), "daily");  // the backup holds the channel only
    }
    // Cut off in the middle, as after a broken write, so it cannot be parsed.
    prefs_test::WriteBytes(dir / "notifications.json", "{\"version\":1,\"next_id\":");
    // The store is read in the constructor, so the capture has to exist before the service does.
    LogCapture log;
    LocalNotifications reread(dir.path());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "notifications: the store file"));
    // The bad file is kept under a new name and not deleted.
    EXPECT_TRUE(std::filesystem::exists(dir / "notifications.json.corrupt-1"));
    EXPECT_NE(reread.GetChannel("daily"), nullptr);
    // Falling back costs the last change: the channel is back, the reminder sent after it is not.
    EXPECT_TRUE(reread.Scheduled().empty());
}

// Stored repeat intervals are bounded like every other stored field: one the calendar has no room
// for makes the file unreadable (moved aside), and one is never scheduled.
TEST(LocalNotifications, ARepeatIntervalLongerThanTheCalendarIsRefused) {
    // One second over the limit, and a value that still fits int64_t (its maximum is about
    // 9.22e18) but leaves little room for adding a date's seconds without overflow.
    for (int64_t repeat : {LocalNotifications::kMaxRepeatInterval + 1, int64_t{9000000000000000000}}) {
        SCOPED_TRACE(repeat);
        TempDir dir;
        // Apart from the interval the store is well formed, so only the range check can turn it
        // down.
        prefs_test::WriteBytes(dir / "notifications.json",
                               R"({"version":1,"next_id":2,"channels":[{"id":"daily","name":"Daily",)"
                               R"("description":"","importance":4}],"notifications":[{"id":1,)"
                               R"("channel":"daily","title":"T","text":"X","small_icon":"icon_0",)"
                               R"("large_icon":"icon_1","fire_time":"2026-12-24T19:00:00",)"
                               R"("repeat_interval":)" +
                                   std::to_string(repeat) + R"(,"number":11}]})");
        LogCapture log;
        LocalNotifications service(dir.path());
        EXPECT_TRUE(service.Scheduled().empty());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "out of range"));
        EXPECT_TRUE(std::filesystem::exists(dir / "notifications.json.corrupt-1"));
        // There is no backup here, so the channel went with the rejected file and has to be
        // registered again.
        service.RegisterChannel(kDaily);
        EXPECT_THROW(service.SendNotification(Evening(19, repeat), "daily"), NotificationError);
        // The limit itself is accepted. The id is 1 because the stored next_id of 2 was set aside
        // with the file and the refused call above used none up.
        EXPECT_EQ(service.SendNotification(Evening(19, LocalNotifications::kMaxRepeatInterval), "daily"), 1);
    }
}

TEST(LocalNotifications, NextFiringIsTheFirstAtOrAfterNow) {
    struct Case {
        LocalDateTime now;
        int64_t repeat;
        // No value means that it will not fire again, either as a spent one-off or because the
        // next firing would lie past the year 9999.
        std::optional<std::string> next;
    } cases[] = {
        {{2026, 12, 24, 8, 0, 0}, 86400, "2026-12-24T19:00:00"},   // earlier the same day
        {{2026, 12, 24, 19, 0, 0}, 86400, "2026-12-24T19:00:00"},  // at the moment itself
        {{2026, 12, 24, 19, 0, 1}, 86400, "2026-12-25T19:00:00"},  // a second late: tomorrow
        {{2026, 12, 31, 23, 0, 0}, 86400, "2027-01-01T19:00:00"},  // over the year's end
        {{2027, 3, 1, 19, 0, 0}, 86400, "2027-03-01T19:00:00"},
        {{2026, 12, 24, 20, 0, 0}, 0, std::nullopt},  // a one-off already past
        {{2026, 12, 24, 20, 30, 0}, 3600, "2026-12-24T21:00:00"},
        {{9999, 12, 31, 19, 0, 0}, 86400, "9999-12-31T19:00:00"},  // the calendar's last firing
        {{9999, 12, 31, 20, 0, 0}, 86400, std::nullopt},           // the next is past its end
        {{2026, 12, 24, 20, 0, 0}, LocalNotifications::kMaxRepeatInterval, std::nullopt},
        {{2026, 12, 24, 20, 0, 0}, INT64_MAX, std::nullopt},  // no overflow on an interval never stored
    };
    for (const Case& c : cases) {
        // Built by hand and not sent, since SendNotification would refuse the INT64_MAX interval
        // before NextFiring saw it.
        ScheduledNotification s{1, "daily", Evening(19, c.repeat)};
        auto next = LocalNotifications::NextFiring(s, c.now);
        std::optional<std::string> text;
        if (next) text = FormatLocalDateTime(*next);
        EXPECT_EQ(text, c.next) << FormatLocalDateTime(c.now) << " every " << c.repeat;
    }
}

TEST(LocalNotifications, LocalDateTimeTextRoundTripsAndRejectsWhatIsNotADate) {
    EXPECT_EQ(FormatLocalDateTime(*ParseLocalDateTime("2028-02-29T07:05:09")), "2028-02-29T07:05:09");
    // Besides dates that do not exist, the list has a space in place of the T, missing seconds,
    // and signs in "-1" and "+026". Those two keep the expected length and would pass a number
    // parser that takes signs, so every position has to be checked for a digit.
    for (const char* bad :
         {"2027-02-29T07:05:09", "2026-12-24 19:00:00", "2026-12-24T19:00", "2026-13-01T00:00:00",
          "2026-12-24T19:60:00", "2026-12-24T-1:00:00", "+026-12-24T19:00:00", ""}) {
        EXPECT_FALSE(ParseLocalDateTime(bad)) << bad;
    }
}

}  // namespace
}  // namespace engine
