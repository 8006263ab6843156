/*
 * Plays the app through a settings change and checks it in three places: the dialog's phases, the
 * button's sprite and the stored data. The fixture's helpers filter a run's trace events, and its
 * options name one data folder for the whole test, so the second run starts from what the first
 * one stored. The change therefore has to be made before the run that reads it back.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

class Dialogs : public ::testing::Test {
protected:
    TempDir dir;
    std::string Options() const { return "--seed 3 --data-dir " + Quote((dir.path() / "data").string()); }

    // The settings stored in the last write of the data tree.
    static nlohmann::json StoredSettings(const RunResult& r) {
        // Stays null when the trace holds no write of this key, which the caller checks first. The
        // value is itself JSON text inside the trace event, hence the second parse, and each later
        // write replaces the earlier one.
        nlohmann::json last;
        for (const auto& e : r.Events("prefs")) {
            if (e["key"] == "DataPlayer") last = nlohmann::json::parse(e["value"].get<std::string>());
        }
        return last.is_null() ? last : last["appSetting"];
    }
    static std::vector<std::string> Phases(const RunResult& r, const std::string& dialog) {
        std::vector<std::string> phases;
        for (const auto& e : r.Events("dialog")) {
            if (e["name"] == dialog) phases.push_back(e["phase"]);
        }
        return phases;
    }
};

constexpr const char* kEffect = "//DialogSetting(Clone)/BaseDialogAnimation/RowEffect/BtnEffect";

TEST_F(Dialogs, TheHomeSettingsButtonOpensTheSettingsWhereATapStoresTheSwitchedSetting) {
    const std::string effect = kEffect;
    std::string script =
        "wait 7\n"
        "tap //StartView(Clone)/SafeArea/BtnSetting\n"
        "wait 1\n"
        "dump " +
        effect + "\n" + "tap " + effect + "\n" +
        "wait 1\n"
        "dump " +
        effect + "\n" +
        "tap //DialogSetting(Clone)/BaseDialogAnimation/BtnExit\n"
        "wait 1\n"
        "quit\n";
    RunResult r = RunApp(dir.path(), script, Options());
    ASSERT_EQ(r.exitCode, 0) << r.errors;

    EXPECT_EQ(Phases(r, "DialogSetting"),
              (std::vector<std::string>{"setup", "show", "shown", "hide", "hidden"}));
    auto dumps = r.Events("dump");
    // Fatal on a wrong count, since both entries are indexed below.
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["sprite"], "Sprites/UI/effect_on.svg");
    EXPECT_EQ(dumps[1]["sprite"], "Sprites/UI/effect_off.svg");
    EXPECT_EQ(dumps[1]["scale"], (nlohmann::json{1, 1, 1}));  // the punch has settled

    // The tap wrote the tree with effects off, and left the other settings alone.
    nlohmann::json settings = StoredSettings(r);
    ASSERT_FALSE(settings.is_null());
    EXPECT_EQ(settings["effect"], false);
    EXPECT_EQ(settings["flash"], true);
    EXPECT_EQ(settings["vibrate"], true);
    EXPECT_EQ(settings["infinity"], false);
    // Compares the last "shown" frame with the first write that has effects off: a write at or
    // before that frame could not have come from the tap. With no such write, written stays -1 and
    // the comparison fails.
    int64_t shown = -1, written = -1;
    for (const auto& e : r.Events("dialog")) {
        if (e["name"] == "DialogSetting" && e["phase"] == "shown") shown = e["frame"];
    }
    for (const auto& e : r.Events("prefs")) {
        if (e["key"] == "DataPlayer" &&
            e["value"].get<std::string>().find("\"effect\":false") != std::string::npos) {
            written = e["frame"];
            break;
        }
    }
    EXPECT_GT(written, shown);

    // The next run opens the settings showing the stored state.
    RunResult again =
        RunApp(dir.path(),
               std::string("wait 7\ntap //StartView(Clone)/SafeArea/BtnSetting\nwait 1\ndump ") + kEffect +
                   "\nquit\n",
               Options(), "again.txt");
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    auto later = again.Events("dump");
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0]["sprite"], "Sprites/UI/effect_off.svg");
}

}  // namespace
}  // namespace scenario
