// scripts/prefs-kill-loop as shipped, for a few rounds on the real app: it passes, and it fails
// when its rounds stop testing anything (a script that no longer matches the screens, a store the
// app does not write).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

CommandRun RunLoop(int kills, const std::string& app, const std::string& extra = "") {
    return RunCommand("python3 " + Quote(VT_SOURCE_DIR "/scripts/prefs-kill-loop") + " " +
                      std::to_string(kills) + " " + Quote(app) + extra + " 2>&1");
}

TEST(KillLoop, EveryRoundIsKilledMidWorkAndNothingStoredIsLost) {
    CommandRun r = RunLoop(2, VT_APP_BINARY);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("2 killed mid-work"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" 0 lost; "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" 0 lost or changed; 0 unreadable stores"), std::string::npos) << r.output;
}

TEST(KillLoop, FailsWhenItsScriptNoLongerMatchesTheScreens) {
    TempDir dir;
    std::filesystem::path script = dir.path() / "stale.script";
    // The settings button as it was named before it moved into the safe area.
    std::ofstream(script) << "wait 7\ntap //StartView(Clone)/BtnSetting\nwait 1000\n";
    CommandRun r = RunLoop(2, VT_APP_BINARY, " --play-script " + Quote(script.string()));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("round 0: the app ended with exit code 2 before the kill"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("only 0 of 2 rounds were killed mid-work"), std::string::npos) << r.output;
}

TEST(KillLoop, FailsWhenTheCheckedStoreIsStale) {
    TempDir dir;
    // The app on a data folder of its own: the folder the loop checks is never written.
    std::filesystem::path wrapper = dir.path() / "elsewhere";
    std::ofstream(wrapper) << "#!/bin/sh\nexec " << Quote(VT_APP_BINARY) << " \"$@\" --data-dir "
                           << Quote((dir.path() / "other-data").string()) << "\n";
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    CommandRun r = RunLoop(1, wrapper.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("holds None, wanted one of"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace scenario
