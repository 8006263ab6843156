// The measuring scripts in bench/ that play the real window (under an Xvfb of their own), as
// shipped, each once in a short run: the figures they exist for come out, a bad argument is
// refused by name before anything starts, and an app that fails fails the script. No figure's
// value is checked: a machine's speed is no test's business.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/scenarios/app_run.hpp"
#include "tests/scenarios/window_script_run.hpp"

namespace scenario {
namespace {

const std::string kApp = Quote(VT_APP_BINARY);
// Matches a whole or a decimal figure, such as 12 or 12.5, but no sign.
const std::string kNumber = "[0-9]+(\\.[0-9]+)?";
// A regular expression, not plain text: " +" accepts whatever padding lines the columns up, and
// the brackets around "1 starts" are escaped. The 1 is the number of runs the startup case asks
// for.
const std::string kStartupFigures = "exec to first present median +" + kNumber +
                                    " ms +startup event median +" + kNumber + " ms +exec to exit median +" +
                                    kNumber + " ms +\\(1 starts\\)";

// The lines are regular expressions, so literal brackets and parentheses in them need escaping. An
// empty command means that the library the script needs was not built, and the case is skipped.
struct ShortRun {
    const char* name;
    std::string command;
    std::vector<std::string> lines;  // each a whole line of the output
};

// GoogleTest finds this by argument lookup and shows the command for a failed case; without it the
// struct would be printed as raw bytes.
void PrintTo(const ShortRun& c, std::ostream* out) {
    *out << c.command;
}

class MeasuringScriptRun : public ::testing::TestWithParam<ShortRun> {};

TEST_P(MeasuringScriptRun, PrintsItsFigures) {
    SKIP_WITHOUT_XVFB();
    const ShortRun& c = GetParam();
    if (c.command.empty())
        GTEST_SKIP() << "the allocation census library is not built here (VT_BUILD_BENCH=OFF)";
    CommandRun run = RunWindowScript(c.command);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line : c.lines) {
        // The line ends are spelled out because standard libraries differ on whether ^ and $ match
        // inside a text of several lines. Each search starts from the top of the output, so the
        // order of the lines is not checked. A ".*" stays within its line, since a dot does not
        // match a line break.
        EXPECT_TRUE(std::regex_search(run.output, std::regex("(^|\n)" + line + "(\n|$)")))
            << "no line matching /" << line << "/ in:\n"
            << run.output;
    }
}

// The library's path is a macro that exists only in builds that have the library. Without it the
// empty result makes the test skip the case; the cast to void keeps the unused parameter from
// raising a warning.
std::string CensusCommand(const std::string& options) {
#ifdef VT_CENSUS_LIBRARY
    return "python3 bench/census/malloc_census.py --app " + kApp + " --census " + Quote(VT_CENSUS_LIBRARY) +
           " " + options;
#else
    (void)options;
    return "";
#endif
}

std::string FrameClockCommand(const std::string& options) {
#ifdef VT_FRAME_CLOCK_LIBRARY
    return "python3 bench/window/frame_clock.py --clock " + Quote(VT_FRAME_CLOCK_LIBRARY) + " " + options;
#else
    (void)options;
    return "";
#endif
}

// The expected lines repeat figures from the commands, so the two have to be changed together:
// "--shots 1" gives "growth over 1", "--frames 5" gives "growth over 5", and the window size
// appears in the heading. Of the 4 taps one heard is enough. The 6 shots of the frame clock are
// the fewest it accepts, as the refusal of 2 further down shows.
INSTANTIATE_TEST_SUITE_P(
    Bench, MeasuringScriptRun,
    ::testing::Values(
        ShortRun{"StartupBench",
                 "bench/startup_bench.sh " + kApp + " 1 picked",
                 {"libraries mapped at exec +[0-9]+", "renderer the app picks +" + kStartupFigures,
                  "  the same, full queues +" + kStartupFigures}},
        ShortRun{"TapToSound",
                 "python3 bench/tap_to_sound.py " + kApp + " 4",
                 {"app's own measure: tap-to-sound latency over [0-9]+ sounds: median " + kNumber +
                      " ms, p95 " + kNumber + " ms",
                  "the driver's buffer period: " + kNumber + " ms .*",
                  "from outside: [1-4] of 4 taps heard, median " + kNumber + " ms, p95 " + kNumber + " ms"}},
        ShortRun{
            "MallocCensus",
            CensusCommand("--renderers picked --shots 1 --frames 5 --warm-shots 1"),
            {"\\[picked\\] warm shot \\(a tap each 10 frames, its sound mixed\\): " + kNumber +
                 " allocations each \\(growth over 1\\)",
             "\\[picked\\] idle frame, weapon screen: " + kNumber + " allocations each \\(growth over 5\\)",
             "    thread main +" + kNumber + " each +\\([0-9]+ in the whole longer run\\)"}},
        ShortRun{"FrameClock",
                 FrameClockCommand("--runs 1 --shots 6 --window 540x1170 " + kApp),
                 {"firing weapon screen in a 540x1170 window, 1 runs each, alternating; load average " +
                      kNumber + "-" + kNumber,
                  "    work +median +" + kNumber + " ms \\( *" + kNumber + "% of the frame\\), p95 +" +
                      kNumber + " ms \\( *" + kNumber + "%\\)",
                  "    present +median .*", "    share of the window handed over: median [0-9]+%"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One bad command line and the text it must be answered with.
struct Refusal {
    const char* name;
    std::string command;
    std::string message;  // what the refusal says, naming the argument
};

void PrintTo(const Refusal& c, std::ostream* out) {
    *out << c.command;
}

class MeasuringScriptArguments : public ::testing::TestWithParam<Refusal> {};

TEST_P(MeasuringScriptArguments, AreRefusedByNameBeforeAnythingStarts) {
    const Refusal& c = GetParam();
    // There is no Xvfb check here, unlike in the tests that play the app: a refusal has to come
    // before a window is needed.
    CommandRun run = RunWindowScript(c.command, 30);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    // A Python script that dies of an uncaught exception prints a traceback, which could contain
    // the expected words as well; this tells a proper refusal from a crash.
    EXPECT_EQ(run.output.find("Traceback"), std::string::npos) << run.output;
}

const std::string kStartup = "bench/startup_bench.sh ";
const std::string kTap = "python3 bench/tap_to_sound.py ";
const std::string kCensus = "python3 bench/census/malloc_census.py ";
const std::string kClock = "python3 bench/window/frame_clock.py ";

// Where a case tests a later argument, the app before it is the real one, so that the refusal can
// only be about the argument named. Numbers are tried below their range: 0 where 1 is the least, 2
// where 6 is. Four arguments to the tap script are one more than it takes.
INSTANTIATE_TEST_SUITE_P(
    Bench, MeasuringScriptArguments,
    ::testing::Values(
        Refusal{"StartupNoApp", kStartup + "/no/such/app",
                "the app '/no/such/app' is not an executable file"},
        Refusal{"StartupRuns", kStartup + kApp + " 0", "RUNS '0' is not a whole number from 1 to 1000"},
        Refusal{"StartupRenderers", kStartup + kApp + " 2 vulkan",
                "RENDERERS 'vulkan' is not a list of picked and opengl"},
        Refusal{"TapNoApp", kTap + "/no/such/app",
                "tap_to_sound: the app '/no/such/app' is not an executable file"},
        Refusal{"TapTaps", kTap + kApp + " many",
                "tap_to_sound: TAPS 'many' is not a whole number from 1 to 1000"},
        Refusal{"TapWindow", kTap + kApp + " 3 10x", "tap_to_sound: WINDOW '10x' is not WIDTHxHEIGHT"},
        Refusal{"TapTooMany", kTap + kApp + " 3 540x1170 more", "tap_to_sound: takes at most 3 arguments"},
        Refusal{"CensusNoApp", kCensus + "--app /no/such/app",
                "argument --app: '/no/such/app' is not an executable file"},
        Refusal{"CensusShots", kCensus + "--shots 0",
                "argument --shots: '0' is not a whole number from 1 to 100000"},
        Refusal{"CensusFrames", kCensus + "--frames -3", "argument --frames: '-3' is not a whole number"},
        Refusal{"CensusRenderers", kCensus + "--renderers picked,vulkan",
                "argument --renderers: 'vulkan' is neither opengl nor picked"},
        Refusal{"CensusNoLibrary", kCensus + "--app " + kApp + " --census /no/such.so",
                "argument --census: no file '/no/such.so'"},
        Refusal{"ClockNoApp", kClock + "/no/such/app",
                "argument APP: '/no/such/app' is not an executable file"},
        Refusal{"ClockShots", kClock + "--shots 2 " + kApp,
                "argument --shots: '2' is not a whole number from 6 to 100000"},
        Refusal{"ClockWindow", kClock + "--window 10x " + kApp,
                "argument --window: '10x' is not WIDTHxHEIGHT"},
        Refusal{"ClockNoLibrary", kClock + "--clock /no/such.so " + kApp,
                "argument --clock: no file '/no/such.so'"}),
    [](const auto& info) { return std::string(info.param.name); });

// An app that cannot start: the script says so and fails, instead of printing figures of nothing.
TEST(MeasuringScripts, FailWhenTheAppFails) {
    SKIP_WITHOUT_XVFB();
    TempDir dir;
    std::filesystem::path broken = dir.path() / "broken-app";
    std::ofstream(broken) << "#!/bin/sh\necho 'volleytone: cannot open the window' >&2\nexit 3\n";
    std::filesystem::permissions(broken, std::filesystem::perms::owner_all);
    struct Case {
        std::string command, message;
    } cases[] = {
        {kStartup + Quote(broken.string()) + " 1 picked",
         "start 0: the app ended with exit code 3:\nvolleytone: cannot open the window"},
        {kTap + Quote(broken.string()) + " 2",
         "the app ended (exit code 3) before the rifle's screen was open"},
#ifdef VT_FRAME_CLOCK_LIBRARY
        {FrameClockCommand("--runs 1 " + Quote(broken.string())),
         "frame_clock: the app failed (3): volleytone: cannot open the window"},
#endif
    };
    for (const Case& c : cases) {
        CommandRun run = RunWindowScript(c.command);
        // 1 means that the app failed, as distinct from the 2 for a refused argument. The app's
        // own exit code, 3, appears only in the message.
        EXPECT_EQ(run.exitCode, 1) << c.command << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.command << "\n" << run.output;
    }
}

}  // namespace
}  // namespace scenario
