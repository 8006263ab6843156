// The daily reminder as the player's phone would see it: scheduled when the app quits, replaced by
// the next quit, and listed by `volleytone --notifications` with its next firing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "tests/scenarios/app_run.hpp"

namespace {

using scenario::Quote;
using scenario::RunApp;
using scenario::TempDir;

std::string Listing(const std::filesystem::path& dataDir, const std::string& now) {
    std::string command = Quote(VT_APP_BINARY) + " --notifications --data-dir " + Quote(dataDir.string()) +
                          " --local-time " + now;
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
        EXPECT_EQ(pclose(pipe), 0);
    }
    return out;
}

TEST(NotificationsScenario, EachQuitLeavesOneDailyReminderOnTheQuitDaysEvening) {
    TempDir dir;
    std::string data = " --data-dir " + Quote((dir.path() / "data").string());
    EXPECT_NE(Listing(dir.path() / "data", "2026-12-24T08:00").find("none scheduled"), std::string::npos);
    // Listing only reads: a data folder that is not there yet is not made.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data"));

    // Quitting late at night still schedules the first firing on the quit day.
    auto first = RunApp(dir.path(), "wait 1\nquit\n", "--seed 1 --local-time 2026-12-24T23:30" + data);
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    auto scheduled = first.Events("notification");
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0]["channel"], "daily_notify");
    EXPECT_EQ(scheduled[0]["title"], "Volleytone");
    EXPECT_FALSE(scheduled[0]["text"].get<std::string>().empty());
    EXPECT_EQ(scheduled[0]["repeat"], 86400);
    std::string fire = scheduled[0]["fire_time"];
    EXPECT_TRUE(std::regex_match(fire, std::regex("2026-12-24T(18|19|20|21):00:00"))) << fire;
    EXPECT_TRUE(first.Events("notification_cancel").empty());

    auto second = RunApp(dir.path(), "wait 1\nquit\n", "--seed 2 --local-time 2026-12-25T08:00" + data);
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    auto replaced = second.Events("notification_cancel");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]["id"], scheduled[0]["id"]);
    auto again = second.Events("notification");
    ASSERT_EQ(again.size(), 1u);
    std::string secondFire = again[0]["fire_time"];
    EXPECT_EQ(secondFire.substr(0, 11), "2026-12-25T");

    // One reminder is stored, and after tonight's firing its next one is tomorrow evening.
    std::string listing = Listing(dir.path() / "data", "2026-12-25T22:00");
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '#'), 1) << listing;
    EXPECT_NE(listing.find("\"daily_notify\""), std::string::npos) << listing;
    EXPECT_NE(listing.find("first " + secondFire + ", every day, next 2026-12-26T" + secondFire.substr(11)),
              std::string::npos)
        << listing;
}

// Started a minute before the calendar ends and quit two minutes later: the clock stands at its
// last second, so the reminder is still scheduled that evening and the listing reads it back.
TEST(NotificationsScenario, AQuitPastTheCalendarsEndStillSchedulesTheReminder) {
    TempDir dir;
    std::string data = " --data-dir " + Quote((dir.path() / "data").string());
    auto run = RunApp(dir.path(), "wait 120\nquit\n", "--local-time 9999-12-31T23:59" + data);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    auto scheduled = run.Events("notification");
    ASSERT_EQ(scheduled.size(), 1u) << run.errors;
    std::string fire = scheduled[0]["fire_time"];
    EXPECT_TRUE(std::regex_match(fire, std::regex("9999-12-31T(18|19|20|21):00:00"))) << fire;
    std::string listing = Listing(dir.path() / "data", "9999-12-31T23:59");
    EXPECT_NE(listing.find("first " + fire + ", every day, next none"), std::string::npos) << listing;
}

}  // namespace
