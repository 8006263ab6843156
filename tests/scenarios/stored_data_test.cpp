// The stored data tree across runs of the app: the default document on a first run, the hour of
// day counted at every start, read back from the `prefs` trace events as an outside observer would.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/game/data/first_start_document.hpp"
#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

class StoredData : public ::testing::Test {
protected:
    TempDir dir;

    // One run of `script` on the shared data folder.
    RunResult Play(const std::string& script, const std::string& localTime = "2026-12-23T14:05") {
        TempDir runDir;
        RunResult r =
            RunApp(runDir.path(), script,
                   "--local-time " + localTime + " --data-dir " + Quote((dir.path() / "data").string()));
        EXPECT_EQ(r.exitCode, 0) << r.errors;
        return r;
    }
    // One run at `localTime` on the shared data folder; its "DataPlayer" writes, in order.
    std::vector<std::string> Run(const std::string& localTime,
                                 const std::string& script = "wait 0.5\nquit\n") {
        RunResult r = Play(script, localTime);
        std::vector<std::string> documents;
        for (const auto& e : r.Events("prefs")) {
            if (e["key"] == "DataPlayer") documents.push_back(e["value"].get<std::string>());
        }
        return documents;
    }
    static std::string TimePlay(const std::string& document) {
        return nlohmann::json::parse(document)["timeplay"].get<std::string>();
    }
};

TEST_F(StoredData, FirstRunStoresTheDefaultDocumentBeforeCountingTheHour) {
    const std::string defaults = Varnexa::testing::DefaultDocument();
    ASSERT_FALSE(defaults.empty()) << "tests/game/data/first_start_document.json is missing";
    auto documents = Run("2026-12-23T14:05");
    ASSERT_GE(documents.size(), 2u);
    EXPECT_EQ(documents[0], defaults);
    EXPECT_EQ(TimePlay(documents[1]), "14:1");
    std::string expected = defaults;
    expected.replace(expected.find(R"("timeplay":"")"), 13, R"("timeplay":"14:1")");
    EXPECT_EQ(documents[1], expected);  // nothing else changed
}

TEST_F(StoredData, EachStartCountsItsLocalHourInTheOrderFirstRecorded) {
    auto first = Run("2026-12-23T14:05");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(TimePlay(first.back()), "14:1");
    auto second = Run("2026-12-23T14:05");
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(TimePlay(second.front()), "14:2");  // no default document this time
    EXPECT_EQ(TimePlay(second.back()), "14:2");
    auto third = Run("2026-12-24T09:30");
    ASSERT_FALSE(third.empty());
    EXPECT_EQ(TimePlay(third.back()), "14:2|9:1");
}

// The Sound row switched off in one run keeps the weapon silent in the next: the shot is mixed at
// a master volume of 0 from the first frame.
TEST_F(StoredData, SoundSwitchedOffStaysOffForTheWeaponAfterARestart) {
    const std::string shoot =
        "wait 8\n"
        "tap //Content/viper9\n"
        "wait 1\n"
        "tap //WeaponArea\n"
        "wait 0.5\n"
        "quit\n";
    auto shots = [](const RunResult& r) {
        std::vector<nlohmann::json> out;
        for (const auto& e : r.Events("sound")) {
            if (e["clip"] == "shot_viper9") out.push_back(e);
        }
        return out;
    };
    RunResult before = Play(shoot);
    ASSERT_EQ(shots(before).size(), 1u);
    EXPECT_EQ(shots(before)[0]["master"], 1);

    RunResult off = Play(
        "wait 7\n"
        "tap //StartView(Clone)/SafeArea/BtnSetting\n"
        "wait 1\n"
        "tap //DialogSetting(Clone)/BaseDialogAnimation/RowSound/BtnSound\n"
        "wait 0.5\n"
        "quit\n");
    std::string stored;
    for (const auto& e : off.Events("prefs")) {
        if (e["key"] == "DataPlayer") stored = e["value"];
    }
    ASSERT_NE(stored.find(R"("sound":false)"), std::string::npos) << stored;

    RunResult after = Play(shoot);
    ASSERT_EQ(shots(after).size(), 1u) << "the shot still plays, silently";
    EXPECT_EQ(shots(after)[0]["master"], 0);
    for (const auto& e : after.Events("sound")) EXPECT_EQ(e["master"], 0) << e;
}

// A data folder that cannot be made: the game plays on, then says the data was lost and fails.
TEST_F(StoredData, AnUnwritableDataFolderPlaysOnThenEndsNonZeroSayingTheDataWasNotStored) {
    std::ofstream(dir.path() / "file") << "not a folder";
    std::string dataDir = (dir.path() / "file" / "data").string();
    RunResult r =
        RunApp(dir.path(), "wait 8\ntap //Content/viper9\nwait 1\nquit\n", "--data-dir " + Quote(dataDir));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.exitCode, 2) << "not bad input: the run played";
    EXPECT_FALSE(r.Events("quit").empty());
    bool opened = false;
    for (const auto& e : r.Events("view")) opened |= e["name"] == "PlayView" && e["phase"] == "shown";
    EXPECT_TRUE(opened) << "the game did not play on";
    // The last word on the error output says what was lost and where.
    std::string last = r.errors.substr(r.errors.rfind('\n', r.errors.size() - 2) + 1);
    EXPECT_NE(last.find("the player's data could not be stored in '" + dataDir + "'"), std::string::npos)
        << r.errors;
    // Just before it, the opened weapon's event, which reached neither the disk nor a collector.
    EXPECT_NE(
        r.errors.find("volleytone: 1 event could not be stored in '" + dataDir +
                      "/analytics_queue.jsonl' (opening the folder: Not a directory) nor sent; it is lost"),
        std::string::npos)
        << r.errors;
}

// Something other than a file where a stored file belongs (a FIFO nobody writes, a folder, a
// file far too long) is moved aside with a warning naming it, and the run plays on and stores anew.
TEST_F(StoredData, AStoredFileThatIsNoRegularFileIsMovedAsideAndTheRunPlaysOn) {
    enum class Kind { Fifo, Folder, Huge };
    struct Case {
        const char* name;
        Kind kind;
        const char* reason;
    } cases[] = {
        {"prefs.json", Kind::Fifo, "not a regular file"},
        {"notifications.json", Kind::Fifo, "not a regular file"},
        {"remote_config.json", Kind::Fifo, "not a regular file"},
        {"remote_config.json", Kind::Folder, "not a regular file"},
        {"notifications.json", Kind::Huge, "the file is larger than"},
        {"remote_config.json", Kind::Huge, "the file is larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.reason);
        TempDir run;
        std::filesystem::path data = run.path() / "data", file = data / c.name;
        std::filesystem::create_directories(data);
        if (c.kind == Kind::Fifo) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        }
        if (c.kind == Kind::Folder) std::filesystem::create_directory(file);
        if (c.kind == Kind::Huge) {
            std::ofstream(file) << "{}";
            std::filesystem::resize_file(file, std::uintmax_t{100} << 20);  // sparse: costs no disk
        }
        RunResult r = RunAppWithin(60, run.path(), "wait 1\nquit\n", "--data-dir " + Quote(data.string()));
        ASSERT_EQ(r.exitCode, 0) << r.errors;
        EXPECT_NE(r.errors.find(std::string("\"") + file.string() + "\" cannot be read (" + c.reason),
                  std::string::npos)
            << r.errors;
        std::filesystem::path aside = data / (std::string(c.name) + ".corrupt-1");
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside))) << r.errors;
        EXPECT_NE(r.errors.find(aside.string()), std::string::npos) << r.errors;
        if (std::string(c.name) != "remote_config.json") {
            EXPECT_TRUE(std::filesystem::is_regular_file(file)) << "stored again by this run";
        }
    }
}

}  // namespace
}  // namespace scenario
