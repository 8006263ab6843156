// Opening a store whose file cannot be read, and the backup that replaces it.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "prefs_test_support.hpp"

namespace engine {
namespace {

using namespace prefs_test;

// The restored prefs.json is compared with this text byte for byte, so its line breaks count as
// much as its single entry, x = 7.
const std::string kGoodBackup = "{\"version\":1,\"values\":{\n\"x\":{\"t\":\"int\",\"v\":7}\n}}\n";

struct BadFile {
    const char* name;
    // Not a C string, because the "binary" case begins with a NUL byte and is built with an
    // explicit length of 4; cut at the NUL, it would merely repeat the "empty" case.
    std::string bytes;
    const char* reason;  // a fragment the warning must hold
};

// The cases go from text that does not parse, through a wrong top level, to entries whose type and
// value disagree. The numeric ones are valid JSON that the stored type cannot hold: 3000000000 is
// above the int32 maximum of 2147483647, and 1e300 is far beyond the largest float.
const std::vector<BadFile>& BadFiles() {
    static const std::vector<BadFile> files = {
        {"not JSON", "hello there", "not valid JSON"},
        {"empty", "", "the file is empty"},
        {"truncated", "{\"version\":1,\"values\":{\n\"a\":{\"t\":\"int\",\"v\":1},\n\"b\":{\"t\":\"str",
         "not valid JSON"},
        {"binary", std::string("\0\x01\xff\xfe", 4), "not valid JSON"},
        {"array at top", "[1,2,3]", "top level is not an object"},
        {"no version", "{\"values\":{}}", "\"version\""},
        {"future version", "{\"version\":2,\"values\":{}}", "unsupported version 2"},
        {"no values", "{\"version\":1}", "\"values\""},
        {"values is an array", "{\"version\":1,\"values\":[]}", "\"values\""},
        {"entry not an object", "{\"version\":1,\"values\":{\"a\":3}}", "value \"a\": not an object"},
        {"missing v", "{\"version\":1,\"values\":{\"a\":{\"t\":\"int\"}}}", "value \"a\""},
        {"extra field", "{\"version\":1,\"values\":{\"a\":{\"t\":\"int\",\"v\":1,\"w\":2}}}", "value \"a\""},
        {"unknown type", "{\"version\":1,\"values\":{\"a\":{\"t\":\"bool\",\"v\":true}}}",
         "unknown type \"bool\""},
        {"int holds text", "{\"version\":1,\"values\":{\"a\":{\"t\":\"int\",\"v\":\"3\"}}}", "type int"},
        {"int holds fraction", "{\"version\":1,\"values\":{\"a\":{\"t\":\"int\",\"v\":1.5}}}", "type int"},
        {"int too big", "{\"version\":1,\"values\":{\"a\":{\"t\":\"int\",\"v\":3000000000}}}", "int32 range"},
        {"int too small", "{\"version\":1,\"values\":{\"a\":{\"t\":\"int\",\"v\":-3000000000}}}",
         "int32 range"},
        {"string holds number", "{\"version\":1,\"values\":{\"a\":{\"t\":\"string\",\"v\":3}}}",
         "type string"},
        {"float holds bool", "{\"version\":1,\"values\":{\"a\":{\"t\":\"float\",\"v\":true}}}", "type float"},
        {"float too big", "{\"version\":1,\"values\":{\"a\":{\"t\":\"float\",\"v\":1e300}}}", "float range"},
        {"bad UTF-8", "{\"version\":1,\"values\":{\"a\":{\"t\":\"string\",\"v\":\"\xff\"}}}",
         "not valid JSON"},
    };
    return files;
}

// Opening alone must do the recovery: the bad file is renamed with its bytes intact, the reason is
// logged, and the store starts from the backup or empty. Only then is a write tried.
TEST(PrefsRecovery, UnreadableFileIsMovedAsideAndTheBackupOrNothingLoaded) {
    for (bool withBackup : {true, false}) {
        for (const BadFile& bad : BadFiles()) {
            SCOPED_TRACE(std::string(bad.name) + (withBackup ? ", with backup" : ", no backup"));
            // A fresh folder for each case, so the moved file gets number 1 every time.
            TempDir dir;
            WriteBytes(dir / "prefs.json", bad.bytes);
            if (withBackup) WriteBytes(dir / "prefs.json.bak", kGoodBackup);

            // Has to exist before the store, since the warnings are logged while the store is
            // being constructed.
            LogCapture capture;
            PrefsStore store(dir.path());
            ASSERT_TRUE(fs::exists(dir / "prefs.json.corrupt-1"));
            EXPECT_EQ(ReadBytes(dir / "prefs.json.corrupt-1"), bad.bytes);
            EXPECT_TRUE(
                capture.Contains(LogLevel::Warning, (dir / "prefs.json").string() + "\" cannot be read"));
            EXPECT_TRUE(capture.Contains(LogLevel::Warning, bad.reason));
            EXPECT_TRUE(capture.Contains(LogLevel::Warning, (dir / "prefs.json.corrupt-1").string()));
            // Recovering from a bad file counts as a warning, even when there is no backup and the
            // values are lost.
            EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
            if (withBackup) {
                EXPECT_EQ(store.Size(), 1u);
                EXPECT_EQ(store.GetInt("x"), 7);
                EXPECT_TRUE(capture.Contains(LogLevel::Warning, "starting from the backup"));
                // The recovered state is put back as the store file, and the backup is kept.
                EXPECT_EQ(ReadBytes(dir / "prefs.json"), kGoodBackup);
                EXPECT_EQ(ReadBytes(dir / "prefs.json.bak"), kGoodBackup);
            } else {
                EXPECT_EQ(store.Size(), 0u);
                EXPECT_TRUE(capture.Contains(LogLevel::Warning, "starting empty"));
                // Starting empty writes nothing; the file appears with the first save.
                EXPECT_FALSE(fs::exists(dir / "prefs.json"));
            }
            // The store works on: a write lands, and the moved file is left alone.
            EXPECT_TRUE(store.SetInt("after", 1));
            // The first store is still open here, so the value is found only if SetInt itself
            // wrote it to disk rather than leaving it for the destructor.
            EXPECT_EQ(PrefsStore(dir.path()).GetInt("after"), 1);
            EXPECT_EQ(ReadBytes(dir / "prefs.json.corrupt-1"), bad.bytes);
        }
    }
}

// Earlier corrupt files are evidence to keep, so a taken number is skipped, not overwritten: with
// 1 and 2 present, the third file becomes corrupt-3.
TEST(PrefsRecovery, MovedAsideFileTakesTheFirstFreeNumber) {
    TempDir dir;
    WriteBytes(dir / "prefs.json.corrupt-1", "first");
    WriteBytes(dir / "prefs.json.corrupt-2", "second");
    WriteBytes(dir / "prefs.json", "third");
    LogCapture capture;
    PrefsStore store(dir.path());
    EXPECT_EQ(ReadBytes(dir / "prefs.json.corrupt-1"), "first");
    EXPECT_EQ(ReadBytes(dir / "prefs.json.corrupt-2"), "second");
    EXPECT_EQ(ReadBytes(dir / "prefs.json.corrupt-3"), "third");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "prefs.json.corrupt-3"));
}

// Each file is numbered under its own name, so both end in corrupt-1 without clashing, and with
// neither readable the store starts empty.
TEST(PrefsRecovery, UnreadableBackupIsMovedAsideToo) {
    TempDir dir;
    WriteBytes(dir / "prefs.json", "{bad");
    WriteBytes(dir / "prefs.json.bak", "{also bad");
    LogCapture capture;
    PrefsStore store(dir.path());
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_EQ(ReadBytes(dir / "prefs.json.corrupt-1"), "{bad");
    EXPECT_EQ(ReadBytes(dir / "prefs.json.bak.corrupt-1"), "{also bad");
    EXPECT_TRUE(
        capture.Contains(LogLevel::Warning, (dir / "prefs.json.bak").string() + "\" cannot be read either"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "starting empty"));
}

TEST(PrefsRecovery, MissingFileWithAnUnreadableBackupSaysBoth) {
    TempDir dir;
    WriteBytes(dir / "prefs.json.bak", "{bad");
    LogCapture capture;
    PrefsStore store(dir.path());
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_EQ(ReadBytes(dir / "prefs.json.bak.corrupt-1"), "{bad");
    // Fatal on failure, because the next line takes the front of the captured lines, which must
    // not be empty.
    ASSERT_EQ(capture.Count(LogLevel::Warning), 1u);
    const std::string& warning = capture.Lines().front().text;
    // Comparing the position with 0 makes this a prefix check. It stops at the opening
    // parenthesis, leaving the parser's own wording free to change.
    EXPECT_EQ(warning.find("prefs: the store file \"" + (dir / "prefs.json").string() +
                           "\" is missing; the backup \"" + (dir / "prefs.json.bak").string() +
                           "\" cannot be read ("),
              0u)
        << warning;
    EXPECT_NE(warning.find("starting empty"), std::string::npos) << warning;
}

TEST(PrefsRecovery, MissingFileStartsEmptyOrFromTheBackup) {
    struct Case {
        const char* name;
        // May point into kGoodBackup, which lives at namespace scope and outlasts the loop.
        const char* backup;  // null: no backup file
        size_t size;
        size_t warnings;
    };
    // A first run with nothing on disk is normal and must stay silent; a backup without its store
    // file means something was lost, so it costs one warning.
    for (const Case& c :
         {Case{"nothing on disk", nullptr, 0, 0}, Case{"backup only", kGoodBackup.c_str(), 1, 1}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.backup) WriteBytes(dir / "prefs.json.bak", c.backup);
        LogCapture capture;
        PrefsStore store(dir.path());
        EXPECT_EQ(store.Size(), c.size);
        EXPECT_EQ(capture.Count(LogLevel::Warning), c.warnings);
        EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
        if (c.backup) {
            EXPECT_EQ(store.GetInt("x"), 7);
            EXPECT_TRUE(capture.Contains(LogLevel::Warning, (dir / "prefs.json").string() + "\" is missing"));
        }
    }
}

// Each save keeps the file it replaces: after a = 1 there is no backup, after a = 2 the backup
// holds a = 1, and after b is added it holds a = 2.
TEST(PrefsRecovery, BackupHoldsThePreviousFile) {
    // Without hard links the backup is written as a copy; the result must be the same.
    for (bool links : {true, false}) {
        SCOPED_TRACE(links ? "hard links" : "copies");
        TempDir dir;
        // Declared before the store, which keeps using it through the pointer and so must be
        // destroyed first.
        FaultyFileSystem files;
        // EPERM is what link() reports on a file system without hard links. Only the backup's
        // temporary name is affected, so the other steps of a save run as usual.
        if (!links) files.Fail(FaultyFileSystem::Op::Link, EPERM, "prefs.json.bak.tmp");
        PrefsStore store(dir.path(), &files);
        store.SetInt("a", 1);
        EXPECT_FALSE(fs::exists(dir / "prefs.json.bak"));  // no earlier file to keep
        std::string first = ReadBytes(dir / "prefs.json");
        store.SetInt("a", 2);
        std::string second = ReadBytes(dir / "prefs.json");
        // If both saves gave the same bytes, the backup checks below could not tell the old file
        // from the new one.
        EXPECT_NE(first, second);
        EXPECT_EQ(ReadBytes(dir / "prefs.json.bak"), first);
        store.SetString("b", "x");
        // Shows that an existing backup is replaced, not just created once.
        EXPECT_EQ(ReadBytes(dir / "prefs.json.bak"), second);
        // The exact list also proves that neither way of making the backup leaves a temporary
        // behind.
        EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"prefs.json", "prefs.json.bak"}));
    }
}

// Leftover temporaries must not be read as data on opening, nor block the next save.
TEST(PrefsRecovery, StaleTemporaryFilesFromACrashAreHarmless) {
    TempDir dir;
    { PrefsStore(dir.path()).SetInt("a", 1); }
    // Cut off mid-key, as a write interrupted by a crash would leave it.
    WriteBytes(dir / "prefs.json.tmp", "{\"version\":1,\"val");
    WriteBytes(dir / "prefs.json.bak.tmp", "junk");
    LogCapture capture;
    PrefsStore store(dir.path());
    // No lines at any level: the store file itself is whole, so there is nothing to report.
    EXPECT_EQ(capture.Lines().size(), 0u);
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_TRUE(store.SetInt("b", 2));
    // The save has used up or removed both temporaries, and the earlier file holding a = 1 has
    // become the backup.
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"prefs.json", "prefs.json.bak"}));
    PrefsStore reread(dir.path());
    EXPECT_EQ(reread.GetInt("a"), 1);
    EXPECT_EQ(reread.GetInt("b"), 2);
}

}  // namespace
}  // namespace engine
