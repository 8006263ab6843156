// The store's values: round trips across reopening, types, deletes, the file form, the trace and
// the static facade.
#include "engine/prefs/prefs_store.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/trace/trace.hpp"
#include "prefs_test_support.hpp"

namespace engine {
namespace {

using namespace prefs_test;

// Copies the float's bytes into an integer, so two values count as equal only if each bit matches.
// A plain == would take -0.0 for 0.0.
uint32_t Bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

TEST(PrefsStore, EachTypeSurvivesReopening) {
    // The control and nul entry gives its length, 6, because a std::string built from the bare
    // literal would stop at the NUL after "a". The names are only halves of keys: the loops below
    // put a type prefix in front.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"plain", "Ada"},
        {"quotes and escapes", "say \"hi\"\\ \n\t\r\b\f/"},
        {"control and nul", std::string("a\0b\x01\x1f\x7f", 6)},
        {"utf8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e"},
        {"", "the empty key"},
    };
    const std::vector<std::pair<std::string, int32_t>> ints = {
        {"zero", 0}, {"minus one", -1}, {"min", INT32_MIN}, {"max", INT32_MAX}, {"kills", 123456}};
    // 0.1 and 1/3 have no exact binary form, so they come back bit for bit only if enough digits
    // are written. The infinities, like the NaN set below, have no JSON number to stand for them.
    const std::vector<std::pair<std::string, float>> floats = {
        {"tenth", 0.1f},
        {"negative zero", -0.0f},
        {"whole", 3.0f},
        {"max", std::numeric_limits<float>::max()},
        {"lowest", std::numeric_limits<float>::lowest()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"third", 1.0f / 3.0f},
        {"inf", std::numeric_limits<float>::infinity()},
        {"minus inf", -std::numeric_limits<float>::infinity()},
        {"big", 1e30f},
    };
    // Declared outside the block so that the folder outlives both stores. The first store is gone
    // by the time the second one opens the same folder.
    TempDir dir;
    {
        PrefsStore store(dir.path());
        // The prefixes keep the tables apart. "max" is a name in both the int and the float table,
        // and without "i." and "f." the later write would replace the earlier one and spoil the
        // count below.
        for (const auto& [key, value] : strings) ASSERT_TRUE(store.SetString("s." + key, value)) << key;
        for (const auto& [key, value] : ints) ASSERT_TRUE(store.SetInt("i." + key, value)) << key;
        for (const auto& [key, value] : floats) ASSERT_TRUE(store.SetFloat("f." + key, value)) << key;
        ASSERT_TRUE(store.SetFloat("f.nan", std::numeric_limits<float>::quiet_NaN()));
    }
    // Started before the store is opened, so that anything logged while the file is loaded would
    // be caught.
    LogCapture capture;
    PrefsStore store(dir.path());
    EXPECT_EQ(capture.Lines().size(), 0u);
    // 6 strings, 5 ints and 10 floats, plus one for "f.nan", which is set apart from the tables:
    // 22 values.
    EXPECT_EQ(store.Size(), strings.size() + ints.size() + floats.size() + 1);
    // The defaults "?" and 7 appear in none of the tables, so a getter that fell back to its
    // default would fail the comparison.
    for (const auto& [key, value] : strings) EXPECT_EQ(store.GetString("s." + key, "?"), value) << key;
    for (const auto& [key, value] : ints) EXPECT_EQ(store.GetInt("i." + key, 7), value) << key;
    for (const auto& [key, value] : floats)
        EXPECT_EQ(Bits(store.GetFloat("f." + key, 7)), Bits(value)) << key;
    // Only NaN-ness is asked for here, not the exact bits.
    EXPECT_TRUE(std::isnan(store.GetFloat("f.nan")));
}

TEST(PrefsStore, AnotherTypeOrMissingKeyGivesTheDefault) {
    PrefsStore store = PrefsStore::MemoryOnly();
    // All three keys hold some form of 12, so a getter that converted between types would return
    // 12 where the default is expected.
    store.SetString("s", "12");
    store.SetInt("i", 12);
    store.SetFloat("f", 12.0f);
    // The flags say which getter should see the stored value; the other getters must return the
    // default they were given.
    struct Case {
        const char* key;
        bool isString, isInt, isFloat;
    };
    for (const Case& c : {Case{"s", true, false, false}, Case{"i", false, true, false},
                          Case{"f", false, false, true}, Case{"missing", false, false, false}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetString(c.key, "def"), c.isString ? "12" : "def");
        EXPECT_EQ(store.GetInt(c.key, -5), c.isInt ? 12 : -5);
        EXPECT_EQ(store.GetFloat(c.key, -5.5f), c.isFloat ? 12.0f : -5.5f);
        // HasKey looks at the key alone, so it is true whatever the type of the value.
        EXPECT_EQ(store.HasKey(c.key), std::string(c.key) != "missing");
    }
    // With no default passed, the getters fall back to the empty string, 0 and 0.0.
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetFloat("missing"), 0.0f);
}

TEST(PrefsStore, SettingAnotherTypeReplacesTheValue) {
    TempDir dir;
    {
        PrefsStore store(dir.path());
        store.SetInt("k", 5);
        store.SetString("k", "five");
    }
    PrefsStore store(dir.path());
    EXPECT_EQ(store.GetString("k"), "five");
    // The int 5 is gone, not hidden behind the string: GetInt gives its default, and the size of 1
    // shows that a key has one value across all types.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.Size(), 1u);
}

TEST(PrefsStore, DeletesSurviveReopening) {
    TempDir dir;
    {
        PrefsStore store(dir.path());
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetString("c", "3");
        EXPECT_TRUE(store.DeleteKey("b"));
        // Deleting a key that is not there counts as success.
        EXPECT_TRUE(store.DeleteKey("never set"));
        EXPECT_FALSE(store.HasKey("b"));
    }
    {
        PrefsStore store(dir.path());
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetString("c"), "3");
        // The store opened after this block checks that the emptied state also reached the disk.
        EXPECT_TRUE(store.DeleteAll());
        EXPECT_EQ(store.Size(), 0u);
    }
    PrefsStore store(dir.path());
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_FALSE(store.HasKey("a"));
}

TEST(PrefsStore, MissingFolderIsCreated) {
    TempDir dir;
    // None of the three levels exists yet, so the constructor has to make the parents too, and
    // without logging anything.
    fs::path nested = dir.path() / "saves" / "player one" / "prefs";
    {
        LogCapture capture;
        PrefsStore store(nested);
        EXPECT_EQ(capture.Lines().size(), 0u);
        EXPECT_TRUE(fs::is_directory(nested));
        EXPECT_TRUE(store.SetInt("level", 4));
    }
    EXPECT_TRUE(fs::exists(nested / "prefs.json"));
    // The temporary store reads the value back from the file, not from the memory of the store
    // above.
    EXPECT_EQ(PrefsStore(nested).GetInt("level"), 4);
}

TEST(PrefsStore, FolderRemovedWhileRunningIsMadeAgain) {
    TempDir dir;
    fs::path folder = dir.path() / "data";
    PrefsStore store(folder);
    store.SetInt("a", 1);
    fs::remove_all(folder);
    // This one write has to bring back the folder and "a" as well as "b", so what is written must
    // be the full set of held values, not just the change.
    EXPECT_TRUE(store.SetInt("b", 2));
    PrefsStore reread(folder);
    EXPECT_EQ(reread.GetInt("a"), 1);
    EXPECT_EQ(reread.GetInt("b"), 2);
}

TEST(PrefsStore, FileFormIsTypedSortedAndIndependentOfWriteOrder) {
    TempDir first, second;
    {
        // Both stores get the same three values in a different order. Equal bytes then show that
        // the order of the calls leaves no mark on the file.
        PrefsStore a(first.path());
        a.SetInt("zeta", 3);
        a.SetString("alpha", "x");
        a.SetFloat("mid", 0.5f);
        PrefsStore b(second.path());
        b.SetFloat("mid", 0.5f);
        b.SetInt("zeta", 3);
        b.SetString("alpha", "x");
    }
    std::string bytes = ReadBytes(first / "prefs.json");
    EXPECT_EQ(bytes, ReadBytes(second / "prefs.json"));
    // Pins the exact bytes: one entry per line, keys in sorted order, and each value next to its
    // type. A change to the layout has to be made here too.
    EXPECT_EQ(bytes,
              "{\"version\":1,\"values\":{\n"
              "\"alpha\":{\"t\":\"string\",\"v\":\"x\"},\n"
              "\"mid\":{\"t\":\"float\",\"v\":0.5},\n"
              "\"zeta\":{\"t\":\"int\",\"v\":3}\n"
              "}}\n");
    auto doc = nlohmann::json::parse(bytes);
    EXPECT_EQ(doc["values"]["zeta"], (nlohmann::json{{"t", "int"}, {"v", 3}}));
}

TEST(PrefsStore, SettingTheHeldValueWritesNothing) {
    TempDir dir;
    // Has no faults set, so it passes each call through and serves only to count the writes. It is
    // declared before the store, which is given a pointer to it, and so is destroyed after it.
    FaultyFileSystem files;
    PrefsStore store(dir.path(), &files);
    store.SetInt("a", 1);
    store.SetFloat("f", 0.0f);
    // Taken as a baseline after the first two sets, so the checks below don't depend on how many
    // writes those needed.
    int writes = files.Writes();
    EXPECT_TRUE(store.SetInt("a", 1));
    EXPECT_TRUE(store.SetFloat("f", 0.0f));
    EXPECT_TRUE(store.DeleteKey("missing"));
    EXPECT_EQ(files.Writes(), writes);
    // -0.0 equals 0.0 but is another value, and a new type is a change.
    EXPECT_TRUE(store.SetFloat("f", -0.0f));
    EXPECT_TRUE(store.SetFloat("a", 1.0f));
    // One Write call for each of the two changes above.
    EXPECT_EQ(files.Writes(), writes + 2);
}

TEST(PrefsStore, TextThatIsNotUtf8IsRefusedWithAMessage) {
    // Each entry breaks UTF-8 in its own way. The two bytes c0 af spell "/", which fits in one; ed
    // a0 80 is U+D800; e2 82 lacks the last byte of a three-byte sequence; f4 90 80 80 is
    // U+110000, one past the limit.
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"stray byte", "\xff"},         {"overlong slash", "\xc0\xaf"},        {"surrogate", "\xed\xa0\x80"},
        {"cut sequence", "ok\xe2\x82"}, {"past U+10FFFF", "\xf4\x90\x80\x80"},
    };
    TempDir dir;
    PrefsStore store(dir.path());
    store.SetInt("kept", 1);
    std::string before = ReadBytes(dir / "prefs.json");
    for (const auto& [name, text] : bad) {
        SCOPED_TRACE(name);
        // A new capture for each entry, so a message logged for an earlier one cannot satisfy
        // these checks.
        LogCapture capture;
        EXPECT_FALSE(store.SetString("name", text));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "key \"name\": the string value is not valid UTF-8"));
        EXPECT_FALSE(store.SetInt("bad" + text, 1));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "the key is not valid UTF-8"));
        // Looks for a literal backslash and x: the unreadable bytes must show up in the log in
        // escaped form.
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "\\x"));
        EXPECT_FALSE(store.HasKey("name"));
        EXPECT_FALSE(store.HasKey("bad" + text));
    }
    // No refused call may have touched the file, which still holds only "kept".
    EXPECT_EQ(ReadBytes(dir / "prefs.json"), before);
}

TEST(PrefsStore, EveryWriteIsTracedWithItsTypedValue) {
    std::ostringstream out;
    // Held in an optional so that reset() can end the trace's use of the stream at a chosen point,
    // before the text is read.
    std::optional<UseScope<std::ostream>> traceInUse(Trace::Use(&out));
    PrefsStore store = PrefsStore::MemoryOnly();
    store.SetInt("i", 3);
    store.SetString("s", "x");
    store.SetFloat("f", 0.25f);
    store.SetInt("i", 3);
    store.DeleteKey("i");
    store.DeleteAll();
    traceInUse.reset();

    std::vector<nlohmann::json> events;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        auto event = nlohmann::json::parse(line);
        // Keeps only the events of the store, whatever else the trace may carry.
        if (event["event"] == "prefs") events.push_back(event);
    }
    // Four sets, one DeleteKey, and one event for each of the two keys, "f" and "s", that
    // DeleteAll still finds.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0]["key"], "i");
    EXPECT_TRUE(events[0]["value"].is_number_integer());
    EXPECT_EQ(events[0]["value"], 3);
    EXPECT_TRUE(events[1]["value"].is_string());
    EXPECT_EQ(events[1]["value"], "x");
    EXPECT_TRUE(events[2]["value"].is_number_float());
    // 0.25 is exact in binary, so the float and the double compare equal.
    EXPECT_EQ(events[2]["value"], 0.25);
    EXPECT_EQ(events[3]["value"], 3);  // a write of the held value is still a write
    // Events 4 to 6 are the deletions. Subtracting 4 gives events 0 to 2, which are sets and must
    // not carry the "deleted" mark at all.
    for (size_t i : {4u, 5u, 6u}) {
        EXPECT_TRUE(events[i]["value"].is_null()) << i;
        EXPECT_EQ(events[i]["deleted"], true) << i;
        EXPECT_FALSE(events[i - 4].contains("deleted")) << i;
    }
    EXPECT_EQ(events[4]["key"], "i");
    EXPECT_EQ(events[5]["key"], "f");  // DeleteAll reports each key, in key order
    EXPECT_EQ(events[6]["key"], "s");
}

TEST(PrefsStore, MemoryOnlyStoreKeepsValuesAndWritesNoFile) {
    TempDir dir;
    // The working folder belongs to the whole process, so it is put back at the end, before
    // TempDir removes the folder the test moved into.
    fs::path original = fs::current_path();
    fs::current_path(dir.path());  // nothing may appear in the working folder either
    PrefsStore store = PrefsStore::MemoryOnly();
    EXPECT_FALSE(store.Persistent());
    EXPECT_TRUE(store.SetInt("a", 1));
    EXPECT_TRUE(store.SetString("b", "2"));
    // With no file behind it, Save still reports success and the store never counts as dirty.
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.Dirty());
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(store.GetString("b"), "2");
    EXPECT_TRUE(Names(dir.path()).empty());
    fs::current_path(original);
}

TEST(PrefsFacade, UsesTheGivenStoreElseAMemoryOnlyOne) {
    TempDir dir;
    // The test needs the memory-only store as its starting point; with a persistent one in use,
    // the DeleteAll below would wipe real values.
    ASSERT_FALSE(Prefs::Store().Persistent());
    Prefs::DeleteAll();
    Prefs::SetInt("where", 1);
    {
        PrefsStore disk(dir.path());
        // The returned object keeps the disk store in use until the block ends. It is declared
        // after the store and so destroyed first, which means the facade never points at a dead
        // store.
        auto inUse = Prefs::Use(&disk);
        EXPECT_EQ(&Prefs::Store(), &disk);
        // The value set through the fallback store must not show through: the two stores share
        // nothing.
        EXPECT_FALSE(Prefs::HasKey("where"));
        EXPECT_TRUE(Prefs::SetInt("where", 2));
        EXPECT_TRUE(Prefs::SetString("name", "Ada"));
        EXPECT_TRUE(Prefs::SetFloat("volume", 0.75f));
        EXPECT_TRUE(Prefs::DeleteKey("name"));
    }
    EXPECT_FALSE(Prefs::Store().Persistent());
    // The fallback store kept its own 1 while the disk store took the 2.
    EXPECT_EQ(Prefs::GetInt("where"), 1);
    PrefsStore reread(dir.path());
    EXPECT_EQ(reread.GetInt("where"), 2);
    EXPECT_EQ(reread.GetFloat("volume"), 0.75f);
    EXPECT_FALSE(reread.HasKey("name"));
    // The fallback store outlives this test, so it is left empty for whichever test comes next.
    Prefs::DeleteAll();
}

}  // namespace
}  // namespace engine
