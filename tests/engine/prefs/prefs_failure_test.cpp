// Writes that fail and processes that die mid-write: the file on disk stays whole, and nothing the
// store reported as saved is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "prefs_test_support.hpp"

namespace engine {
namespace {

using namespace prefs_test;
using Op = FaultyFileSystem::Op;

TEST(PrefsFailure, FailedWriteKeepsTheOldFileAndTheValueInMemory) {
    struct Case {
        const char* name;
        Op op;
        int error;
        bool oldFileKept;  // false: the failure comes after the new file is in place
    };
    const Case cases[] = {
        {"folder cannot be opened", Op::OpenFolder, EACCES, true},
        {"read-only file system", Op::Create, EROFS, true},
        {"disk full", Op::Write, ENOSPC, true},
        {"file sync fails", Op::SyncFile, EIO, true},
        {"close fails", Op::Close, EIO, true},
        {"rename fails", Op::Rename, EBUSY, true},
        {"folder sync fails", Op::SyncFolder, EIO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FaultyFileSystem files;
        PrefsStore store(dir.path(), &files);
        ASSERT_TRUE(store.SetInt("a", 1));
        ASSERT_TRUE(store.SetString("b", "two"));
        std::string before = ReadBytes(dir / "prefs.json");

        files.Fail(c.op, c.error, c.op == Op::Rename ? "prefs.json" : "");
        LogCapture capture;
        EXPECT_FALSE(store.SetFloat("c", 3.5f));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, (dir / "prefs.json").string()));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, std::strerror(c.error)));
        EXPECT_TRUE(store.Dirty());
        EXPECT_EQ(store.GetFloat("c"), 3.5f);
        EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
        if (c.oldFileKept) {
            EXPECT_EQ(ReadBytes(dir / "prefs.json"), before);
        }
        {
            PrefsStore reread(dir.path());
            EXPECT_EQ(reread.GetInt("a"), 1);
            EXPECT_EQ(reread.GetString("b"), "two");
            if (c.oldFileKept) {
                EXPECT_FALSE(reread.HasKey("c"));
            }
        }
        EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);

        files.Heal();
        EXPECT_TRUE(store.SetInt("d", 4));
        EXPECT_FALSE(store.Dirty());
        PrefsStore reread(dir.path());
        EXPECT_EQ(reread.Size(), 4u);
        EXPECT_EQ(reread.GetFloat("c"), 3.5f);
        EXPECT_EQ(reread.GetInt("d"), 4);
    }
}

TEST(PrefsFailure, CloseSaysWhetherEverythingIsOnDiskAndThenGivesUpQuietly) {
    for (bool heal : {true, false}) {
        SCOPED_TRACE(heal ? "the disk works again" : "the disk still fails");
        TempDir dir;
        FaultyFileSystem files;
        LogCapture capture;
        {
            PrefsStore store(dir.path(), &files);
            files.Fail(Op::Create, EROFS);
            EXPECT_FALSE(store.SetInt("a", 1));
            if (heal) files.Heal();
            size_t errors = capture.Count(LogLevel::Error);
            EXPECT_EQ(store.Close(), heal);
            EXPECT_FALSE(store.Dirty());
            EXPECT_EQ(capture.Count(LogLevel::Error), errors + (heal ? 0 : 1));
            EXPECT_TRUE(store.Close());  // nothing left to save
            files.Heal();
        }  // a closed store does not save what it gave up as it is destroyed
        EXPECT_EQ(capture.Count(LogLevel::Error), heal ? 1u : 2u);
        EXPECT_EQ(PrefsStore(dir.path()).HasKey("a"), heal);
    }
}

TEST(PrefsFailure, ReadOnlyFolderKeepsTheOldFileUntilWritableAgain) {
    TempDir dir;
    // A privileged user writes through a read-only folder; for that user the file system refuses
    // the calls as a read-only mount would (every creation and removal fails with EROFS).
    FaultyFileSystem faulty;
    PrefsStore store(dir.path(), &faulty);
    ASSERT_TRUE(store.SetInt("a", 1));
    ASSERT_TRUE(store.SetString("b", "two"));
    std::string before = ReadBytes(dir / "prefs.json");

    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    int probe = ::open((dir / "probe").c_str(), O_WRONLY | O_CREAT, 0644);
    bool privileged = probe >= 0;
    if (privileged) {
        ::close(probe);
        ::unlink((dir / "probe").c_str());
        for (Op op : {Op::Create, Op::Unlink, Op::Link, Op::Rename}) faulty.Fail(op, EROFS);
    }
    int expected = privileged ? EROFS : EACCES;

    LogCapture capture;
    EXPECT_FALSE(store.SetInt("c", 3));
    // The step that failed is named: creating the temporary file, not removing one that is not there.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "creating \"" + (dir / "prefs.json.tmp").string() +
                                                      "\": " + std::strerror(expected)))
        << capture.Lines().front().text;
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "removing"));
    EXPECT_EQ(store.GetInt("c"), 3);
    EXPECT_EQ(ReadBytes(dir / "prefs.json"), before);
    {
        PrefsStore reread(dir.path());
        EXPECT_EQ(reread.GetInt("a"), 1);
        EXPECT_EQ(reread.GetString("b"), "two");
        EXPECT_FALSE(reread.HasKey("c"));
    }

    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    faulty.Heal();
    EXPECT_TRUE(store.SetFloat("d", 0.5f));
    PrefsStore reread(dir.path());
    EXPECT_EQ(reread.GetInt("a"), 1);
    EXPECT_EQ(reread.GetString("b"), "two");
    EXPECT_EQ(reread.GetInt("c"), 3);
    EXPECT_EQ(reread.GetFloat("d"), 0.5f);
}

TEST(PrefsFailure, StaleTemporariesOfAnyKindAreClearedOrMovedAside) {
    struct Case {
        const char* what;
        void (*make)(const fs::path& path);
        bool movedAside;
    };
    const Case cases[] = {
        {"a file", [](const fs::path& p) { WriteBytes(p, "half a store"); }, false},
        {"an empty folder", [](const fs::path& p) { fs::create_directory(p); }, true},
        {"a folder with files",
         [](const fs::path& p) {
             fs::create_directory(p);
             WriteBytes(p / "inside", "x");
         },
         true},
        {"a symlink loop", [](const fs::path& p) { fs::create_symlink(p, p); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        {
            PrefsStore store(dir.path());
            ASSERT_TRUE(store.SetInt("a", 1));
        }
        c.make(dir / "prefs.json.tmp");
        c.make(dir / "prefs.json.bak.tmp");
        LogCapture capture;
        PrefsStore store(dir.path());
        EXPECT_TRUE(store.SetInt("b", 2));
        EXPECT_TRUE(store.SetInt("c", 3)) << "and every save after it";
        EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
        EXPECT_EQ(capture.Contains(LogLevel::Warning, "prefs.json.tmp.stale-1"), c.movedAside);
        EXPECT_EQ(fs::exists(dir / "prefs.json.tmp.stale-1"), c.movedAside);
        PrefsStore reread(dir.path());
        EXPECT_EQ(reread.GetInt("a"), 1);
        EXPECT_EQ(reread.GetInt("c"), 3);
        EXPECT_FALSE(fs::exists(dir / "prefs.json.bak.tmp"));
        TempDir copy;
        fs::copy_file(dir / "prefs.json.bak", copy / "prefs.json");
        EXPECT_EQ(PrefsStore(copy.path()).GetInt("b"), 2) << "the backup is the store before the last write";
    }
}

TEST(PrefsFailure, AWriteTheStoreCouldNotReadBackIsRefusedAndLosesNothing) {
    TempDir dir;
    PrefsStore store(dir.path());
    ASSERT_TRUE(store.SetString("name", "Ada"));
    ASSERT_TRUE(store.SetInt("level", 4));
    std::string before = ReadBytes(dir / "prefs.json");
    const std::string huge(64u << 20, 'x');

    LogCapture capture;
    EXPECT_FALSE(store.SetString("name", huge)) << "replacing a value";
    EXPECT_FALSE(store.SetString("notes", huge)) << "adding a key";
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "more than the 67108864 it reads back"));
    EXPECT_EQ(store.GetString("name"), "Ada");
    EXPECT_FALSE(store.HasKey("notes"));
    EXPECT_FALSE(store.Dirty());
    EXPECT_EQ(ReadBytes(dir / "prefs.json"), before);

    EXPECT_TRUE(store.SetString("name", huge.substr(0, 1 << 20))) << "a value that fits is stored";
    EXPECT_TRUE(store.SetInt("level", 5));
    capture.Clear();
    PrefsStore reread(dir.path());
    EXPECT_EQ(capture.Lines().size(), 0u);
    EXPECT_EQ(reread.GetString("name").size(), 1u << 20);
    EXPECT_EQ(reread.GetInt("level"), 5);
}

TEST(PrefsFailure, UnreadableFileThatCannotBeMovedIsNeverOverwritten) {
    TempDir dir;
    WriteBytes(dir / "prefs.json", "not json");
    FaultyFileSystem files;
    files.Fail(Op::Link, EPERM, "prefs.json.corrupt-1");
    files.Fail(Op::Rename, EACCES, "prefs.json.corrupt-1");
    LogCapture capture;
    PrefsStore store(dir.path(), &files);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "cannot move it aside"));
    EXPECT_FALSE(store.SetInt("a", 1));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "not overwritten"));
    EXPECT_EQ(ReadBytes(dir / "prefs.json"), "not json");

    files.Heal();
    EXPECT_TRUE(store.SetInt("b", 2));
    EXPECT_EQ(ReadBytes(dir / "prefs.json.corrupt-1"), "not json");
    PrefsStore reread(dir.path());
    EXPECT_EQ(reread.GetInt("a"), 1);
    EXPECT_EQ(reread.GetInt("b"), 2);
}

// The state a reader finds must be one a writer left: the child writes, per round k, "n" = k, then
// "s" = "v<k>", then "f" = k / 2, so "s" and "f" lag "n" by at most one round, and "f" never leads "s".
void ExpectConsistent(const PrefsStore& store, int32_t& n) {
    ASSERT_TRUE(store.HasKey("n"));
    n = store.GetInt("n", -1);
    std::string s = store.GetString("s");
    float f = store.GetFloat("f", -1);
    ASSERT_TRUE(s == std::string("v") + std::to_string(n) || s == std::string("v") + std::to_string(n - 1))
        << "n=" << n << " s=" << s;
    int32_t sRound = std::stoi(s.substr(1));
    ASSERT_TRUE(f == static_cast<float>(sRound) / 2 || f == static_cast<float>(sRound - 1) / 2)
        << "s=" << s << " f=" << f;
    ASSERT_GE(f, static_cast<float>(n - 1) / 2);
}

// Writes a few bytes per call, slowly, as a busy disk might: the store must cope with short
// writes, and a kill then often lands mid-write, where a store writing in place would tear.
class SlowFileSystem : public PrefsFileSystem {
public:
    ssize_t Write(int fd, const void* data, size_t size) override {
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        return PrefsFileSystem::Write(fd, data, std::min<size_t>(size, 64));
    }
};

[[noreturn]] void WriteUntilKilled(const fs::path& folder, int report) {
    SlowFileSystem slow;
    PrefsStore store(folder, &slow);
    for (int i = 0; i < 30; ++i) store.SetInt("pad." + std::to_string(i), i);
    // Finish the round a killed writer may have left half done before starting the next.
    int32_t k = store.GetInt("n") - 1;
    for (;;) {
        ++k;
        bool saved = store.SetInt("n", k);
        saved = store.SetString("s", std::string("v").append(std::to_string(k))) && saved;
        saved = store.SetFloat("f", static_cast<float>(k) / 2) && saved;
        if (saved && ::write(report, &k, sizeof k) != sizeof k) ::_exit(2);
    }
}

TEST(PrefsCrash, KilledWriterLeavesAWholeStoreWithEverythingItReported) {
    TempDir dir;
    // Round 0 written whole, so every file the test reads (backup included) comes from a round.
    WriteBytes(dir / "prefs.json",
               "{\"version\":1,\"values\":{\"f\":{\"t\":\"float\",\"v\":0.0},"
               "\"n\":{\"t\":\"int\",\"v\":0},\"s\":{\"t\":\"string\",\"v\":\"v0\"}}}");
    std::mt19937 random(20261223);
    // The kill lands once the writer has reported saving 1-3 rounds beyond the last kill's, plus up
    // to 3 ms into the next: progress is awaited through the pipe, never guessed from a delay; the
    // jitter only spreads the kills over the steps of a round.
    std::uniform_int_distribution<int> roundsFirst(1, 3);
    std::uniform_int_distribution<int> jitterUs(0, 3000);
    int32_t reported = 0;  // the last round the child said was saved
    int32_t previous = 0;
    for (int kill = 0; kill < 40; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            WriteUntilKilled(dir.path(), pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // The writer first redoes the round on disk (`previous`), so wait for rounds beyond it.
        int32_t round;
        bool progressed = true;
        for (int32_t target = previous + roundsFirst(random); progressed && reported < target;) {
            progressed = ::read(pipeFds[0], &round, sizeof round) == sizeof round;
            if (progressed) reported = round;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(jitterUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(progressed) << "the writer stopped before reporting a saved round, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        while (::read(pipeFds[0], &round, sizeof round) == sizeof round) reported = round;
        ::close(pipeFds[0]);

        LogCapture capture;
        PrefsStore store(dir.path());
        EXPECT_EQ(capture.Lines().size(), 0u) << capture.Lines().front().text;
        for (const std::string& name : Names(dir.path())) {
            ASSERT_EQ(name.find("corrupt"), std::string::npos) << name;
        }
        int32_t n = -1;
        ExpectConsistent(store, n);
        EXPECT_GE(n, reported);      // everything reported saved was on disk
        EXPECT_LE(n, reported + 1);  // at most the round in flight beyond it
        EXPECT_GE(n, previous);
        previous = n;

        // The backup is a whole earlier state too.
        if (fs::exists(dir / "prefs.json.bak")) {
            TempDir copy;
            fs::copy_file(dir / "prefs.json.bak", copy / "prefs.json");
            PrefsStore backup(copy.path());
            EXPECT_EQ(capture.Lines().size(), 0u);
            int32_t backupN = -1;
            ExpectConsistent(backup, backupN);
            EXPECT_LE(backupN, n);
        }
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(previous, 0) << "the writer never saved a round, so the kills tested nothing";
    EXPECT_GE(previous, 40) << "each kill came after at least one more saved round";
}

}  // namespace
}  // namespace engine
