// The daily reminder scheduled on quit: always on the quit day's evening, never chosen by the
// play hours, and one per player however often the app quits.
#include "game/notifications/notification_mgr.hpp"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/device/local_notifications.hpp"
#include "tests/engine/prefs/prefs_test_support.hpp"

namespace Varnexa {
namespace {

// The service lives in memory and is in use for one test. serviceInUse is declared after service,
// so it is destroyed first and never outlives what it points to.
class NotificationMgrTest : public ::testing::Test {
protected:
    engine::World world;
    engine::LocalNotifications service = engine::LocalNotifications::MemoryOnly();
    engine::UseScope<engine::LocalNotifications> serviceInUse = engine::LocalNotifications::Use(&service);

    // Quits at `hour`:`minute` on 24 December 2026 with random seed `seed`; returns what is
    // scheduled afterwards.
    const std::vector<engine::ScheduledNotification>& QuitAt(int hour, int minute, uint64_t seed,
                                                             const TimePlayHistogram* histogram = nullptr) {
        // Clock and seed are set before the manager is built, because the date and the random
        // choices come from them.
        world.clock().localStart = {2026, 12, 24, hour, minute, 0};
        engine::Random::InitState(seed);
        // The unnamed manager is built and destroyed in this statement, so its reminder is in the
        // service before the return. Callers get a reference to the live list, so those comparing
        // two quits copy the id or the notification first.
        NotificationMgr(false, histogram);
        return service.Scheduled();
    }
};

TEST_F(NotificationMgrTest, FirstFiringIsOnTheQuitDayAtAnEveningHourWhateverTheHourOfQuitting) {
    const NotificationMgr texts(false, nullptr);
    std::set<std::string> allowed(texts.Content.begin(), texts.Content.end());
    std::set<int> hours;
    // 8 hours by 40 seeds make 320 quits on one service, so the size check also shows that
    // reminders do not pile up. At 23:59 the evening hours have passed, yet the 24th is still
    // expected.
    for (int quitHour : {0, 9, 17, 18, 20, 21, 22, 23}) {
        for (uint64_t seed = 0; seed < 40; ++seed) {
            const auto& scheduled = QuitAt(quitHour, 59, seed);
            ASSERT_EQ(scheduled.size(), 1u);
            const engine::LocalNotification& n = scheduled[0].notification;
            SCOPED_TRACE("quit at " + std::to_string(quitHour) + ":59, seed " + std::to_string(seed));
            EXPECT_EQ(scheduled[0].channel, "daily_notify");
            EXPECT_EQ(std::tie(n.fireTime.year, n.fireTime.month, n.fireTime.day),
                      std::make_tuple(2026, 12, 24));
            EXPECT_GE(n.fireTime.hour, 18);
            EXPECT_LE(n.fireTime.hour, 21);
            EXPECT_EQ(n.fireTime.minute, 0);
            EXPECT_EQ(n.fireTime.second, 0);
            // 24 × 60 × 60 seconds, one day.
            EXPECT_EQ(n.repeatInterval, 86400);
            EXPECT_EQ(n.title, "Volleytone");
            EXPECT_TRUE(allowed.contains(n.text)) << n.text;
            EXPECT_EQ(std::tie(n.smallIcon, n.largeIcon, n.number), std::make_tuple("icon_0", "icon_1", 11));
            hours.insert(n.fireTime.hour);
        }
    }
    // Each of the four hours must turn up at least once; the range checks alone would accept a
    // fixed hour.
    EXPECT_EQ(hours, (std::set<int>{18, 19, 20, 21}));
}

TEST_F(NotificationMgrTest, ASecondQuitReplacesTheFirstReminder) {
    int firstId = QuitAt(10, 0, 1).at(0).id;
    const auto& after = QuitAt(11, 0, 2);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0].id, firstId);
    for (uint64_t seed = 3; seed < 30; ++seed) QuitAt(12, 0, seed);
    EXPECT_EQ(service.Scheduled().size(), 1u);
    // Another channel's notifications are not the daily reminder's to cancel.
    service.RegisterChannel({"other", "Other", "", engine::NotificationImportance::Low});
    service.SendNotification({"t", "x", "", "", {2026, 12, 25, 9, 0, 0}, 0, 0}, "other");
    QuitAt(13, 0, 31);
    // The other channel's notification and the newest daily one; cancelling everything on quit
    // would leave 1.
    EXPECT_EQ(service.Scheduled().size(), 2u);
}

// Keeps a copy of the store file each time a save puts a new one in place: the states a crash
// can leave behind.
class StatesOnDisk : public engine::PrefsFileSystem {
public:
    std::vector<std::string> states;
    int Rename(int dir, const char* from, const char* to) override {
        int result = PrefsFileSystem::Rename(dir, from, to);
        // Only a successful rename onto the store's file name counts as a new state. The
        // string_view makes this compare characters, not pointers.
        if (result == 0 && std::string_view(to) == "notifications.json") {
            int fd = ::openat(dir, to, O_RDONLY | O_CLOEXEC);
            std::string bytes;
            char chunk[4096];
            // A failed open skips the loop and records an empty state. Otherwise read ends it with
            // 0 at the end of the file or -1 on an error.
            for (ssize_t n; fd >= 0 && (n = ::read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, n);
            if (fd >= 0) ::close(fd);
            states.push_back(std::move(bytes));
        }
        return result;
    }
};

TEST(NotificationMgrOnDisk, EveryStateAQuitLeavesOnDiskHoldsOneDailyReminder) {
    engine::World world;
    engine::prefs_test::TempDir dir;
    StatesOnDisk disk;
    engine::LocalNotifications service(dir.path(), &disk);
    world.clock().localStart = {2026, 12, 24, 10, 0, 0};
    {
        auto inUse = engine::LocalNotifications::Use(&service);
        NotificationMgr(false, nullptr);
        NotificationMgr(false, nullptr);
    }
    ASSERT_FALSE(disk.states.empty());
    // Every state from the first stored reminder on, as the next start would read it.
    bool scheduled = false;
    // States before the first reminder may hold none. After that, 0 would mean the old reminder's
    // removal was saved before the new one, and 2 the reverse, so a quit must never save a state
    // between the two steps.
    for (size_t i = 0; i < disk.states.size(); ++i) {
        engine::prefs_test::TempDir after;
        engine::prefs_test::WriteBytes(after / "notifications.json", disk.states[i]);
        engine::LocalNotifications reread(after.path());
        size_t daily = 0;
        for (const auto& s : reread.Scheduled()) daily += s.channel == "daily_notify";
        scheduled = scheduled || daily > 0;
        if (scheduled) {
            EXPECT_EQ(daily, 1u) << "state " << i << ": " << disk.states[i];
        }
    }
}

TEST_F(NotificationMgrTest, TheChannelIsRecreatedWithHighImportance) {
    // A Low channel is put in place first, so the checks show that a quit replaces its settings
    // instead of keeping them.
    service.RegisterChannel({"daily_notify", "Old", "old", engine::NotificationImportance::Low});
    QuitAt(10, 0, 0);
    const engine::NotificationChannel* channel = service.GetChannel("daily_notify");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->importance, engine::NotificationImportance::High);
    EXPECT_NE(channel->name, "Old");
    EXPECT_FALSE(channel->description.empty());
}

TEST_F(NotificationMgrTest, ThePlayHistogramDoesNotChangeTheHourOrTheText) {
    TimePlayHistogram empty;
    TimePlayHistogram mornings = TimePlayHistogram::Parse("7:40|8:12|9:3");
    TimePlayHistogram nights = TimePlayHistogram::Parse("23:99|0:5");
    for (uint64_t seed = 0; seed < 20; ++seed) {
        engine::LocalNotification reference = QuitAt(15, 0, seed, nullptr).at(0).notification;
        // All four quits of a seed start from the same random state, so a histogram that steered
        // the choice would show as a different hour or text.
        for (const TimePlayHistogram* histogram : {&empty, &mornings, &nights}) {
            engine::LocalNotification n = QuitAt(15, 0, seed, histogram).at(0).notification;
            EXPECT_EQ(n.fireTime.hour, reference.fireTime.hour) << "seed " << seed;
            EXPECT_EQ(n.text, reference.text) << "seed " << seed;
        }
    }
}

TEST_F(NotificationMgrTest, ABadHourOrARepeatedIdAddsNothing) {
    NotificationMgr mgr(false, nullptr);
    // Emptied so that the sizes below count only entries added here.
    mgr.listnotifies.clear();
    // 24 and -1 lie just outside the hours 0 to 23.
    mgr.OnAddContentNotifi("a", 24);
    mgr.OnAddContentNotifi("b", -1);
    EXPECT_TRUE(mgr.listnotifies.empty());
    mgr.OnAddContentNotifi("c", 7);
    // The id is taken, so the entry keeps hour 7 and the 8 is dropped.
    mgr.OnAddContentNotifi("c", 8);
    ASSERT_EQ(mgr.listnotifies.size(), 1u);
    EXPECT_EQ(mgr.listnotifies.at("c").time_hours, 7);
    EXPECT_TRUE(mgr.listnotifies.at("c").isRepeat);
}

// The rows fit hour / 2 + 10 up to 16 and hour / 2 + 4 from 12 on, with both results, smaller
// first, where these overlap: 14 gives 11 and 17, while 17 gives only 8 + 4 = 12.
TEST(NotificationMgrFlexibleTime, MapsAPlayHourToHoursByIntegerDivision) {
    struct Case {
        int hour;
        std::vector<int> hours;
    } cases[] = {{0, {10}},      {9, {14}},  {11, {15}}, {12, {10, 16}}, {14, {11, 17}},
                 {16, {12, 18}}, {17, {12}}, {20, {14}}, {23, {15}}};
    for (const Case& c : cases) EXPECT_EQ(NotificationMgr::OnFlexibleTime(c.hour), c.hours) << c.hour;
}

}  // namespace
}  // namespace Varnexa
