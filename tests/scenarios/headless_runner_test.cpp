/*
 * Starts the app as a separate process and judges it by its exit code, its error text and the
 * events in its trace. Most tests hand RunApp a script and options; those that need a script path
 * or trace target of their own go through RunWith instead. Both get the fixture's data folder,
 * except in the repeatability test, which gives each of its two runs a fresh one. A script that
 * plays through ends with exit code 0, while input the app refuses and a trace it cannot write end
 * with 2.
 */
#include <gtest/gtest.h>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

class HeadlessRunner : public ::testing::Test {
protected:
    TempDir dir;
    std::string DataDir() const { return "--data-dir " + Quote((dir.path() / "data").string()); }
    // Runs the app headless with exactly these options (no script or trace of RunApp's); returns
    // the exit code (-1 when it did not exit) with its error output in `errors`.
    int RunWith(const std::string& options, std::string& errors) const {
        std::filesystem::path errFile = dir.path() / "err.txt";
        // The options go into the shell command as they are, so a caller has to quote paths
        // itself. Only standard error is caught in the file.
        std::string command = Quote(VT_APP_BINARY) + " --headless " + options + " " + DataDir() + " 2>" +
                              Quote(errFile.string());
        // The result is a wait status, not the exit code: on Linux an exit with 2 comes back as
        // 512, so it has to be unpacked below. The call returns after the command has ended, so
        // the error file is complete when it is read.
        int status = std::system(command.c_str());
        std::ifstream err(errFile);
        errors.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(HeadlessRunner, WideScreenRendersAtCappedWidthAndSetsTheFrameRate) {
    // The width is capped at 1080 and the height follows in proportion: 1080 / 1440 is 0.75, and
    // 3040 * 0.75 is 2280. At 60 frames a second, "wait 1" puts the quit on frame 60.
    RunResult r = RunApp(dir.path(), "wait 1\nquit\n", "--screen 1440x3040 " + DataDir());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    auto resolution = r.Events("resolution");
    ASSERT_EQ(resolution.size(), 1u);
    EXPECT_EQ(resolution[0]["width"], 1080);
    EXPECT_EQ(resolution[0]["height"], 2280);
    EXPECT_EQ(resolution[0]["fullscreen"], true);
    auto fps = r.Events("frame_rate");
    ASSERT_EQ(fps.size(), 1u);
    EXPECT_EQ(fps[0]["fps"], 60);
    auto quit = r.Events("quit");
    ASSERT_EQ(quit.size(), 1u);
    EXPECT_EQ(quit[0]["frame"], 60);
    for (const auto& e : r.trace) {
        EXPECT_TRUE(e.contains("frame") && e.contains("time") && e.contains("realtime") &&
                    e.contains("event"))
            << e;
    }
}

TEST_F(HeadlessRunner, TheWidthCapNeverGivesASideBelowOnePixel) {
    struct Case {
        const char* screen;
        int height;
    };
    // Scaled heights before rounding: 1080 / 16384 is about 0.07, 3 * 1080 / 4000 is 0.81, 3 / 2
    // is 1.5 and 4 / 2 is exactly 2. The 1.5 must become 1, so fractions are dropped, and the
    // first two would then be 0 without the lower bound of one pixel.
    for (Case c : {Case{"16384x1", 1}, Case{"4000x3", 1}, Case{"2160x3", 1}, Case{"2160x4", 2}}) {
        SCOPED_TRACE(c.screen);
        RunResult r =
            RunApp(dir.path(), "frames 2\nquit\n", std::string("--screen ") + c.screen + " " + DataDir());
        ASSERT_EQ(r.exitCode, 0) << r.errors;
        auto resolution = r.Events("resolution");
        ASSERT_EQ(resolution.size(), 1u);
        EXPECT_EQ(resolution[0]["width"], 1080);
        EXPECT_EQ(resolution[0]["height"], c.height);
    }
}

TEST_F(HeadlessRunner, StartUpLoadsTheWeaponTableAndSaysHowManyAreStillLocked) {
    RunResult r = RunApp(dir.path(), "wait 0.1\nquit\n", DataDir());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    bool found = false;
    for (const auto& e : r.Events("log")) {
        // The whole text is compared, so a change to the number of weapons or of locked ones has
        // to be made here too.
        if (e["text"] == "Weapon table loaded: 15 weapons, 6 still locked") found = true;
    }
    EXPECT_TRUE(found);
}

TEST_F(HeadlessRunner, ScreenAtTheCapGivesNoResolutionEvent) {
    RunResult r = RunApp(dir.path(), "wait 1\nquit\n", "--screen 1080x1920 " + DataDir());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_TRUE(r.Events("resolution").empty());
}

TEST_F(HeadlessRunner, SameScriptSeedAndOptionsGiveTheSameTrace) {
    // A whole session as a player plays it: a gun fired in each of its four modes, a bomb set off
    // twice, and the settings dialog opened and closed.
    const std::string script =
        "frames 3\nfocus off\nfocus on\ntimescale 0.5\nwait 0.5\ndump /GameMgr\ntap 10,20\n"
        "timescale 1\nwait 6\n"
        "tap //Content/hornet\nwait 1\n"
        "tap 540,1170\nwait 0.3\n"                                                   // single
        "tap //ToggleBurst\nwait 0.3\ntap 540,1170\nwait 0.5\n"                      // burst
        "tap //ToggleAuto\nwait 0.3\npress 540,1170\nwait 0.5\nrelease\nwait 0.3\n"  // automatic
        "tap //ToggleShake\nwait 0.3\nshake\nwait 1\n"                               // shake
        "tap //BtnBack\nwait 2\n"
        // Scroll the home list up to the bombs.
        "press 540,500\nwait 0.05\nmove 540,1000\nwait 0.05\nmove 540,1500\nwait 0.05\n"
        "move 540,2000\nwait 0.05\nrelease\nwait 1.5\n"
        "tap //Content/frag\nwait 1\ntap 540,900\nwait 2\ntap 540,900\nwait 1.5\n"
        "tap //BtnBack\nwait 2\n"
        "tap //BtnSetting\nwait 1\ntap //DialogSetting(Clone)/BaseDialogAnimation/BtnExit\nwait 1\n";
    // Two folders, so that the second run does not start from settings the first one stored. The
    // folders' paths differ, so a path of either in the trace would make the final comparison
    // fail.
    TempDir a, b;
    RunResult first =
        RunApp(a.path(), script,
               "--seed 7 --local-time 2026-12-23T14:05 --data-dir " + Quote((a.path() / "d").string()));
    RunResult second =
        RunApp(b.path(), script,
               "--seed 7 --local-time 2026-12-23T14:05 --data-dir " + Quote((b.path() / "d").string()));
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    // The session really went through all of it.
    auto count = [&](const std::string& event, const std::string& field, const std::string& value) {
        size_t n = 0;
        for (const auto& e : first.Events(event)) n += e.value(field, "") == value;
        return n;
    };
    for (const char* mode : {"OnBurstChange", "OnAutoChange", "OnShakeChange"}) {
        EXPECT_EQ(count("topic", "name", mode), 1u) << mode;
    }
    // One single shot, three of the burst, four or more in half a second of automatic fire and one
    // from the shake: at least 9.
    EXPECT_GE(count("sound", "clip", "shot_hornet"), 1u + 3 + 4 + 1);
    EXPECT_EQ(count("sound", "clip", "explosion_frag"), 2u);
    EXPECT_EQ(count("dialog", "phase", "hidden"), 1u);
    EXPECT_FALSE(first.Events("haptic").empty());
    EXPECT_FALSE(first.Events("torch").empty());
    EXPECT_EQ(first.trace, second.trace);
}

TEST_F(HeadlessRunner, ScriptDrivesFocusTimeScaleDumpAndPointer) {
    RunResult r = RunApp(
        dir.path(), "focus off\nfocus on\ntimescale 0\nwait 0.5\ndump //GameMgr\ntap 10,20\n", DataDir());
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    auto focus = r.Events("focus");
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[0]["focused"], false);
    EXPECT_EQ(focus[1]["focused"], true);
    auto dump = r.Events("dump");
    ASSERT_EQ(dump.size(), 1u);
    EXPECT_EQ(dump[0]["path"], "/GameMgr");
    EXPECT_EQ(dump[0]["active"], true);
    EXPECT_EQ(dump[0]["time"], 0);  // time scale 0 held scaled time
    // Half a second at 60 frames a second is 30 frames. The commands before the wait take no
    // frame, and the wait is not held up by time scale 0.
    EXPECT_EQ(dump[0]["frame"], 30);
    auto pointer = r.Events("pointer");
    ASSERT_EQ(pointer.size(), 2u);
    EXPECT_EQ(pointer[0]["phase"], "down");
    EXPECT_EQ(pointer[1]["phase"], "up");
    // A tap is a press and a release one frame apart.
    EXPECT_EQ(pointer[1]["frame"].get<int>(), pointer[0]["frame"].get<int>() + 1);
}

struct BadInput {
    const char* script;
    const char* options;
    const char* expected;  // fragment of the message
};

TEST_F(HeadlessRunner, BadInputStopsWithExitCodeTwoAndNamesTheProblem) {
    // Script errors name the line, counted from 1. Several rows sit just past a limit: 2026 is no
    // leap year, 2147483648 is one more than a 32-bit int holds, 40000000 seconds make 2.4 billion
    // frames, and 1e39 is above the largest float, about 3.4e38. The malformed times
    // '2026-1-01T00:00 ' and '2026-01-01T0:000' have the 16 characters of a good one, so checking
    // the length alone would let them through.
    const BadInput cases[] = {
        {"wait 1\n", "--bogus", "unknown option '--bogus'"},
        {"wait 1\njump 3\n", "", "script.txt:2: unknown command 'jump'"},
        {"wait soon\n", "", "script.txt:1: seconds 'soon' is not a number"},
        {"wait 0.1\ntap /Nowhere/Button\n", "", "script.txt:2: target '/Nowhere/Button' resolves to nothing"},
        {"dump /GameMgr/Missing#2\n", "", "script.txt:1: target"},
        {"wait 1\n", "--screen 10by20", "--screen"},
        {"wait 1\n", "--screen 10x", "--screen: '10x' is not WIDTHxHEIGHT"},
        {"wait 1\n", "--screen x20", "--screen: 'x20' is not WIDTHxHEIGHT"},
        {"wait 1\n", "--local-time 2026-13-01T10:00", "--local-time"},
        {"wait 1\n", "--local-time 2026-02-29T10:00", "'2026-02-29T10:00' is not YYYY-MM-DDTHH:MM"},
        {"wait 1\n", "--local-time '2026-1-01T00:00 '", "'2026-1-01T00:00 ' is not YYYY-MM-DDTHH:MM"},
        {"wait 1\n", "--local-time 2026-01-01T0:000", "'2026-01-01T0:000' is not YYYY-MM-DDTHH:MM"},
        {"wait 1\n", "--local-time 0000-01-01T00:00", "'0000-01-01T00:00' is not YYYY-MM-DDTHH:MM"},
        {"wait 1\n", "--local-time 2026-01-01T24:00", "--local-time"},
        {"timescale 1e39\nwait 1\n", "", "script.txt:1: time scale '1e39' is outside 0 to 100"},
        {"frames 2147483648\n", "", "script.txt:1: frame count '2147483648' is outside"},
        {"wait 40000000\n", "", "script.txt:1: seconds '40000000' is outside"},
    };
    for (const auto& c : cases) {
        RunResult r = RunApp(dir.path(), c.script, std::string(c.options) + " " + DataDir());
        EXPECT_EQ(r.exitCode, 2) << c.script << c.options;
        EXPECT_NE(r.errors.find(c.expected), std::string::npos)
            << "expected '" << c.expected << "' in: " << r.errors;
        // The first and the last place the message is found are the same only when it appears
        // once.
        EXPECT_EQ(r.errors.find(c.expected), r.errors.rfind(c.expected))
            << "said more than once: " << r.errors;
    }
}

TEST_F(HeadlessRunner, UnreadableScriptIsNamed) {
    std::string text;
    EXPECT_EQ(RunWith("--script " + Quote((dir.path() / "none.txt").string()), text), 2);
    EXPECT_NE(text.find("none.txt: cannot read the script"), std::string::npos) << text;
}

TEST_F(HeadlessRunner, LeapDayAndTheLastMinuteOfTheYearAreRealTimes) {
    // 2028 is a leap year, unlike the 2026 refused above, and year 0001 is the first after the
    // refused 0000.
    for (const char* time : {"2028-02-29T10:00", "2026-12-31T23:59", "0001-01-01T00:00"}) {
        RunResult r = RunApp(dir.path(), "wait 0.1\n", std::string("--local-time ") + time + " " + DataDir());
        EXPECT_EQ(r.exitCode, 0) << time << r.errors;
    }
}

TEST_F(HeadlessRunner, ScriptThatIsAFolderOrADeviceIsRefused) {
    // Reading /dev/zero would never reach an end, so the kind of file has to be checked before its
    // contents are read.
    for (const std::string& script : {dir.path().string(), std::string("/dev/zero")}) {
        std::string text;
        EXPECT_EQ(RunWith("--script " + Quote(script), text), 2) << script;
        EXPECT_NE(text.find(script + ": cannot read the script: not a regular file"), std::string::npos)
            << text;
    }
}

TEST_F(HeadlessRunner, TraceThatCannotBeWrittenStopsTheRunWithExitCodeTwo) {
    std::ofstream(dir.path() / "s.txt") << "wait 30\n";
    std::string text;
    // On Linux /dev/full can be opened but every write to it fails for lack of space, so the error
    // shows up while writing, not on opening.
    EXPECT_EQ(RunWith("--script " + Quote((dir.path() / "s.txt").string()) + " --trace /dev/full", text), 2);
    EXPECT_NE(text.find("cannot write the trace to '/dev/full': No space left on device"), std::string::npos)
        << text;
}

TEST_F(HeadlessRunner, BytesThatAreNotUtf8StillGiveJsonTraceLines) {
    // RunApp parses every line as JSON, which fails on a bad byte; the names carry Latin-1 bytes.
    std::string shot = (dir.path() / "caf\xe9.png").string();
    // The tap is meant to fail: its message brings the bad byte into a log event, and is the
    // reason for exit code 2 below.
    RunResult r = RunApp(dir.path(), "wait 0.1\nscreenshot " + shot + "\ntap /Caf\xe9\n", DataDir());
    EXPECT_EQ(r.exitCode, 2);
    auto shots = r.Events("screenshot");
    ASSERT_EQ(shots.size(), 1u);
    // EF BF BD is U+FFFD, the replacement character, in UTF-8: it stands in for the one byte E9.
    EXPECT_NE(shots[0]["file"].get<std::string>().find("caf\xef\xbf\xbd.png"), std::string::npos);
    bool named = false;
    for (const auto& e : r.Events("log")) {
        named = named || e["text"].get<std::string>().find("'/Caf\xef\xbf\xbd' resolves to nothing") !=
                             std::string::npos;
    }
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace scenario
