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

TEST(PrefsFailure, ReadOnlyFolderKeepsTheOldFileUntilWritableAgain) {
    TempDir dir;
    PrefsStore store(dir.path());
    ASSERT_TRUE(store.SetInt("a", 1));
    ASSERT_TRUE(store.SetString("b", "two"));
    std::string before = ReadBytes(dir / "prefs.json");

    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    // A privileged user writes through a read-only folder; a directory in the temporary file's
    // place makes the write fail for that user as well.
    int probe = ::open((dir / "probe").c_str(), O_WRONLY | O_CREAT, 0644);
    bool privileged = probe >= 0;
    if (privileged) {
        ::close(probe);
        ::unlink((dir / "probe").c_str());
        ASSERT_EQ(::mkdir((dir / "prefs.json.tmp").c_str(), 0755), 0);
    }
    int expected = privileged ? EISDIR : EACCES;

    LogCapture capture;
    EXPECT_FALSE(store.SetInt("c", 3));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, (dir / "prefs.json").string()));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, std::strerror(expected)));
    EXPECT_EQ(store.GetInt("c"), 3);
    EXPECT_EQ(ReadBytes(dir / "prefs.json"), before);
    {
        PrefsStore reread(dir.path());
        EXPECT_EQ(reread.GetInt("a"), 1);
        EXPECT_EQ(reread.GetString("b"), "two");
        EXPECT_FALSE(reread.HasKey("c"));
    }

    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    if (privileged) {
        ASSERT_EQ(::rmdir((dir / "prefs.json.tmp").c_str()), 0);
    }
    EXPECT_TRUE(store.SetFloat("d", 0.5f));
    PrefsStore reread(dir.path());
    EXPECT_EQ(reread.GetInt("a"), 1);
    EXPECT_EQ(reread.GetString("b"), "two");
    EXPECT_EQ(reread.GetInt("c"), 3);
    EXPECT_EQ(reread.GetFloat("d"), 0.5f);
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
    ASSERT_TRUE(s == "v" + std::to_string(n) || s == "v" + std::to_string(n - 1)) << "n=" << n << " s=" << s;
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
        saved = store.SetString("s", "v" + std::to_string(k)) && saved;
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
    std::uniform_int_distribution<int> delayMs(1, 30);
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
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        int32_t round;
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
}

}  // namespace
}  // namespace engine
