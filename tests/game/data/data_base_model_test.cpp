/*
 * Checks how the stored player document is loaded, repaired, read by path, written and saved.
 * Tests put text into the memory-only store under DataPath::DataKey, call CreateData, and then
 * compare the tree in memory, the text in the store and the traced store events. CreateData has to
 * come before access by path, since a model without a tree throws. A write changes the tree first,
 * then runs the callback, the record's listeners and the field's listeners, and saves last, so an
 * exception on the way leaves the store behind the tree.
 */
#include "game/data/data_base_model.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "game/data/data_trigger.hpp"
#include "tests/game/data/database_fixture.hpp"

namespace Varnexa {
namespace {

using testing::DefaultDocument;

// The base fixture puts its store in use before this model is built, and the model holds no tree
// until CreateData runs, so a test can choose the stored text first.
class DataBaseModelTest : public testing::DatabaseTest {
protected:
    DataBaseModel model;

    // Plays a start with text left by an earlier run. The trace is cleared between the two calls
    // so that PrefsEvents() afterwards holds only what CreateData itself wrote. A null callback is
    // accepted.
    void Load(const std::string& stored) {
        store.SetString(DataPath::DataKey, stored);
        ClearTrace();
        model.CreateData(nullptr);
    }
};

TEST_F(DataBaseModelTest, FirstStartStoresExactlyTheDefaultDocumentAndCallsBackOnce) {
    ASSERT_FALSE(DefaultDocument().empty()) << "tests/game/data/first_start_document.json is missing";
    int calls = 0;
    model.CreateData([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Stored(), DefaultDocument());
    EXPECT_EQ(model.Document(), DefaultDocument());
    auto events = PrefsEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["key"], "DataPlayer");
    EXPECT_EQ(events[0]["value"], DefaultDocument());
    ASSERT_NE(model.appData(), nullptr);
    EXPECT_EQ(*model.appData(), AppData::Defaults());
}

TEST_F(DataBaseModelTest, EmptyModelReadsNothingAndSavesNothing) {
    // Before CreateData there is no tree: SaveData then leaves the key absent instead of storing
    // an empty document, while access by path throws, so a caller can't mistake the missing tree
    // for a stored false.
    EXPECT_EQ(model.appData(), nullptr);
    EXPECT_EQ(model.Document(), "");
    model.SaveData();
    EXPECT_FALSE(store.HasKey(DataPath::DataKey));
    EXPECT_THROW(model.ReadData<bool>(DataPath::Flash), engine::FieldError);
    EXPECT_THROW(model.UpdateData(DataPath::Flash, false), engine::FieldError);
}

TEST_F(DataBaseModelTest, StoredFlashFalseReadsFalseAndTheLoadWritesNothing) {
    // The document is compared as text further down, so it lists the members in the order the
    // model writes them and without spaces. A reordered member would still load but fail the
    // comparison with Document().
    std::string stored =
        R"({"appSetting":{"removead":false,"vibrate":true,"sound":true,"rated":false,"music":true,)"
        R"("infinity":false,"flash":false,"effect":true,"ratenumber":2},"notifi_default":true,)"
        R"("timeplay":"9:1","activeGun":["3_AK"]})";
    Load(stored);
    EXPECT_FALSE(model.ReadData<bool>(DataPath::Flash));
    EXPECT_TRUE(model.ReadData<bool>(DataPath::Sound));
    EXPECT_EQ(model.ReadData<std::string>(DataPath::TimePlay), "9:1");
    EXPECT_EQ(model.ReadData<std::vector<std::string>>(DataPath::GunActive),
              std::vector<std::string>{"3_AK"});
    EXPECT_TRUE(PrefsEvents().empty());
    EXPECT_EQ(Stored(), stored);
    EXPECT_EQ(model.Document(), stored);  // a whole document reads back to the same text
}

TEST_F(DataBaseModelTest, StoredTextThatIsNotJsonIsReplacedByTheDefaultDocumentAndKeptAside) {
    // The last four texts are valid JSON whose root is not an object (null, list, number, text).
    // They are handled like the texts the parser rejects: warn, copy aside, store the defaults.
    for (const char* bad : {"not json at all", "{\"appSetting\":", "", "null", "[1,2]", "42", "\"text\""}) {
        SCOPED_TRACE(bad);
        engine::LogCapture log;
        store.DeleteKey(DataPath::UnreadableKey);
        DataBaseModel fresh;
        store.SetString(DataPath::DataKey, bad);
        int calls = 0;
        fresh.CreateData([&] { ++calls; });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(Stored(), DefaultDocument());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"DataPlayer\" could not be read"));
        // Nothing the player had is lost: the unreadable text stays under a name that says so.
        EXPECT_EQ(store.GetString(DataPath::UnreadableKey), bad);
    }
}

TEST_F(DataBaseModelTest, StoredValueOfAnotherTypeCountsAsNoDocument) {
    store.SetInt(DataPath::DataKey, 7);
    model.CreateData(nullptr);
    EXPECT_EQ(Stored(), DefaultDocument());
}

TEST_F(DataBaseModelTest, MemberOfTheWrongTypeReadsAsEmptyAndTheRestIsKept) {
    engine::LogCapture log;
    // Damage stays local to a member: "no" is not converted to a flag and reads false, 7 does not
    // become the text "7" and reads empty, while the other members keep their values. The warnings
    // give the full path, so a nested member shows as "appSetting/flash".
    Load(R"({"appSetting":{"flash":"no","sound":true},"notifi_default":true,"timeplay":7,)"
         R"("activeGun":["5_Smg"]})");
    EXPECT_FALSE(model.ReadData<bool>(DataPath::Flash));
    EXPECT_TRUE(model.ReadData<bool>(DataPath::Sound));
    EXPECT_TRUE(model.ReadData<bool>(DataPath::NotiDefault));
    EXPECT_EQ(model.ReadData<std::string>(DataPath::TimePlay), "");
    EXPECT_EQ(model.ReadData<std::vector<std::string>>(DataPath::GunActive),
              std::vector<std::string>{"5_Smg"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"appSetting/flash\""));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"timeplay\""));
}

TEST_F(DataBaseModelTest, ListItemsOfTheWrongTypeAreLeftOutAndTheRestOfTheListIsKept) {
    struct Case {
        const char* activeGun;
        std::vector<std::string> kept;
        std::vector<const char*> named;
    };
    // Warnings count positions in the stored list, not in the shortened one. In the second case
    // the number, object, list and flag at 0, 2, 3 and 4 are named, and the strings at 1 and 5
    // move up to 0 and 1. In the third case nothing survives, yet the list stays present and is
    // saved as [] rather than null.
    const Case cases[] = {
        {R"(["9_Kestrel Carbine","12_Longshot Sniper",null])",
         {"9_Kestrel Carbine", "12_Longshot Sniper"},
         {"\"activeGun/2\""}},
        {R"([1,"3_AK",{"k":"5_Smg"},["x"],true,"5_Smg"])",
         {"3_AK", "5_Smg"},
         {"\"activeGun/0\"", "\"activeGun/2\"", "\"activeGun/3\"", "\"activeGun/4\""}},
        {R"([null])", {}, {"\"activeGun/0\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activeGun);
        engine::LogCapture log;
        DataBaseModel fresh;
        std::string stored = std::string(R"({"appSetting":{"sound":true},"activeGun":)") + c.activeGun + "}";
        store.SetString(DataPath::DataKey, stored);
        store.DeleteKey(DataPath::UnreadableKey);
        fresh.CreateData(nullptr);
        EXPECT_EQ(fresh.ReadData<std::vector<std::string>>(DataPath::GunActive), c.kept);
        for (const char* path : c.named) EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, path)) << path;
        // The text as stored stays aside; the next save writes the list without the bad items.
        EXPECT_EQ(store.GetString(DataPath::UnreadableKey), stored);
        fresh.SaveData();
        nlohmann::json saved = nlohmann::json::parse(Stored());
        EXPECT_EQ(saved["activeGun"], nlohmann::json(c.kept));
        EXPECT_TRUE(saved["appSetting"]["sound"].get<bool>());
    }
}

TEST_F(DataBaseModelTest, ReadableDocumentKeepsNothingAside) {
    // This text lacks notifi_default and the settings other than sound, so missing members alone
    // don't count as unreadable. The second text has a value of the wrong type, and that makes the
    // load keep a copy.
    Load(R"({"appSetting":{"sound":true},"timeplay":"9:1","activeGun":["3_AK"]})");
    EXPECT_FALSE(store.HasKey(DataPath::UnreadableKey));
    Load(R"({"appSetting":{"sound":"loud"},"activeGun":["3_AK"]})");
    EXPECT_TRUE(store.HasKey(DataPath::UnreadableKey));
}

TEST_F(DataBaseModelTest, MissingMembersReadAsPlainValuesAndUnknownMembersAreIgnored) {
    // What a missing member reads is what a plainly constructed record holds: every flag false,
    // the number 0, no text and no list; and saving writes exactly that.
    constexpr const char* kPlain =
        R"({"appSetting":{"removead":false,"vibrate":false,"sound":false,"rated":false,"music":false,)"
        R"("infinity":false,"flash":false,"effect":false,"ratenumber":0},"notifi_default":false,)"
        R"("timeplay":null,"activeGun":null})";
    // The settings record is present although it has no known member, so its members read as plain
    // values. A load puts in the default settings when the record itself is missing or null, not
    // here.
    Load(R"({"appSetting":{"volume":3},"extra":{"a":[1]}})");
    for (const char* path : {DataPath::RemoveAds, DataPath::Vibrate, DataPath::Sound, DataPath::Rate,
                             DataPath::Infinity, DataPath::Flash, DataPath::Effect, DataPath::NotiDefault}) {
        EXPECT_FALSE(model.ReadData<bool>(path)) << path;
    }
    EXPECT_EQ(model.ReadData<int32_t>(DataPath::RateNumber), 0);
    EXPECT_EQ(model.ReadData<AppSetting>(DataPath::AppSetting), AppSetting{});
    AppData plain;
    plain.appSetting.emplace();
    EXPECT_EQ(*model.appData(), plain);
    EXPECT_TRUE(PrefsEvents().empty());
    model.SaveData();  // the unknown members are not kept
    EXPECT_EQ(Stored(), kPlain);

    Load(R"({"appSetting":{"sound":true,"volume":3},"extra":{"a":[1]},"activeGun":["x"]})");
    EXPECT_TRUE(model.ReadData<bool>(DataPath::Sound));
    EXPECT_FALSE(model.ReadData<bool>(DataPath::Vibrate));  // missing: plainly constructed
    EXPECT_EQ(model.ReadData<std::string>(DataPath::TimePlay), "");
    EXPECT_TRUE(PrefsEvents().empty());
    model.SaveData();
    EXPECT_EQ(Stored(),
              R"({"appSetting":{"removead":false,"vibrate":false,"sound":true,"rated":false,"music":false,)"
              R"("infinity":false,"flash":false,"effect":false,"ratenumber":0},"notifi_default":false,)"
              R"("timeplay":null,"activeGun":["x"]})");
}

TEST_F(DataBaseModelTest, MissingActiveGunReadsANewEmptyListEachTimeAndKeepsNoneUntilWritten) {
    Load(R"({"appSetting":{"flash":true},"notifi_default":true,"timeplay":""})");
    auto first = model.ReadData<std::vector<std::string>>(DataPath::GunActive);
    EXPECT_TRUE(first.empty());
    // ReadData hands out the list by value, so this changes the caller's copy. The next read is
    // empty again and activeGun in the tree stays without a value; had the read created a list
    // there, a save would write [] in place of null.
    first.push_back("changed by the caller");
    EXPECT_TRUE(model.ReadData<std::vector<std::string>>(DataPath::GunActive).empty());
    EXPECT_FALSE(model.appData()->activeGun.has_value());
    model.UpdateData(DataPath::GunActive, std::vector<std::string>{"1_Glock"});
    ASSERT_TRUE(model.appData()->activeGun.has_value());
    EXPECT_EQ(model.ReadData<std::vector<std::string>>(DataPath::GunActive),
              std::vector<std::string>{"1_Glock"});
}

TEST_F(DataBaseModelTest, NullTimeplayReadsEmptyText) {
    // An explicit null loads like a missing member: the optional stays without a value, and the
    // read turns that into empty text or an empty list.
    Load(R"({"appSetting":{},"notifi_default":true,"timeplay":null,"activeGun":null})");
    EXPECT_EQ(model.ReadData<std::string>(DataPath::TimePlay), "");
    EXPECT_TRUE(model.ReadData<std::vector<std::string>>(DataPath::GunActive).empty());
    EXPECT_FALSE(model.appData()->timeplay.has_value());
}

TEST_F(DataBaseModelTest, DocumentWithoutSettingsRecordGetsTheDefaultSettingsBackAndKeepsTheRest) {
    // A missing record and a null one need the same repair, as a path such as "appSetting/flash"
    // has no record to step into in either case. The other members differ from the defaults here,
    // so a load that replaced the whole document would be caught.
    for (const char* stored : {R"({"notifi_default":false,"timeplay":"9:2","activeGun":["3_AK","7_M4"]})",
                               R"({"appSetting":null,"notifi_default":false,"timeplay":"9:2",)"
                               R"("activeGun":["3_AK","7_M4"]})"}) {
        SCOPED_TRACE(stored);
        engine::LogCapture log;
        DataBaseModel fresh;
        store.SetString(DataPath::DataKey, stored);
        int calls = 0;
        fresh.CreateData([&] { ++calls; });
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "appSetting"));
        // Every path through "appSetting" works again, with a new tree's values.
        EXPECT_TRUE(fresh.ReadData<bool>(DataPath::Sound));
        EXPECT_EQ(fresh.ReadData<int32_t>(DataPath::RateNumber), 2);
        EXPECT_EQ(fresh.ReadData<AppSetting>(DataPath::AppSetting), AppSetting::Defaults());
        fresh.UpdateData(DataPath::Flash, false);
        EXPECT_FALSE(fresh.ReadData<bool>(DataPath::Flash));
        // The rest of the document stays.
        EXPECT_FALSE(fresh.ReadData<bool>(DataPath::NotiDefault));
        EXPECT_EQ(fresh.ReadData<std::string>(DataPath::TimePlay), "9:2");
        EXPECT_EQ(fresh.ReadData<std::vector<std::string>>(DataPath::GunActive),
                  (std::vector<std::string>{"3_AK", "7_M4"}));
        EXPECT_EQ(Stored(),
                  R"({"appSetting":{"removead":false,"vibrate":true,"sound":true,"rated":false,"music":true,)"
                  R"("infinity":false,"flash":false,"effect":true,"ratenumber":2},"notifi_default":false,)"
                  R"("timeplay":"9:2","activeGun":["3_AK","7_M4"]})");
    }
}

TEST_F(DataBaseModelTest, RepairedDocumentIsStoredAtOnce) {
    // Apart from the missing record, these members hold the default values, so the repaired text
    // must equal the default document. The single event shows that the load itself saves the
    // repair.
    Load(R"({"notifi_default":true,"timeplay":"","activeGun":[]})");
    EXPECT_EQ(Stored(), DefaultDocument());
    ASSERT_EQ(PrefsEvents().size(), 1u);
}

TEST_F(DataBaseModelTest, WriteToFlashRunsCallbackThenRecordListenersThenFieldListenersThenSaves) {
    model.CreateData(nullptr);
    std::vector<std::string> order;
    DataTrigger::RegisterValueChange("appSetting", [&](const std::any& value) {
        // The pointer form of any_cast gives null for another type instead of throwing, so the
        // assertion can report it. A failed assertion leaves only this lambda, not the test.
        const AppSetting* record = std::any_cast<AppSetting>(&value);
        ASSERT_NE(record, nullptr);
        EXPECT_FALSE(record->flash);  // already holds the new value
        EXPECT_TRUE(record->sound);
        EXPECT_FALSE(model.ReadData<bool>(DataPath::Flash));  // the tree too
        EXPECT_EQ(Stored(), DefaultDocument());               // but it is not saved yet
        order.push_back("appSetting");
    });
    DataTrigger::RegisterValueChange("appSetting/flash", [&](const std::any& value) {
        ASSERT_EQ(value.type(), typeid(bool));
        EXPECT_FALSE(std::any_cast<bool>(value));
        order.push_back("appSetting/flash");
    });
    // These two must stay silent: a write to one field doesn't notify its siblings, and the last
    // segment on its own is a different path. Neither name may turn up in the expected order
    // below.
    DataTrigger::RegisterValueChange("appSetting/sound", [&](const std::any&) { order.push_back("sound"); });
    DataTrigger::RegisterValueChange("flash", [&](const std::any&) { order.push_back("flash"); });
    model.UpdateData(DataPath::Flash, false, [&] {
        EXPECT_FALSE(model.ReadData<bool>(DataPath::Flash));
        order.push_back("callback");
    });
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "appSetting", "appSetting/flash"}));
    EXPECT_EQ(Stored(),
              R"({"appSetting":{"removead":false,"vibrate":true,"sound":true,"rated":false,"music":true,)"
              R"("infinity":false,"flash":false,"effect":true,"ratenumber":2},"notifi_default":true,)"
              R"("timeplay":"","activeGun":[]})");
}

TEST_F(DataBaseModelTest, ListenerRegisteredTwiceIsCalledTwicePerWrite) {
    model.CreateData(nullptr);
    int calls = 0;
    // Copies of a ValueListener compare equal, which lets unregistering find its entry. Two
    // registrations give 2 calls; removing one leaves a single entry, and the next write brings
    // the total to 3.
    ValueListener listener = [&](const std::any&) { ++calls; };
    DataTrigger::RegisterValueChange(DataPath::Vibrate, listener);
    DataTrigger::RegisterValueChange(DataPath::Vibrate, listener);
    model.UpdateData(DataPath::Vibrate, false);
    EXPECT_EQ(calls, 2);
    DataTrigger::UnRegisterValueChange(DataPath::Vibrate, listener);
    model.UpdateData(DataPath::Vibrate, true);
    EXPECT_EQ(calls, 3);
}

TEST_F(DataBaseModelTest, WriteOfARootFieldTellsOnlyThatPath) {
    model.CreateData(nullptr);
    std::vector<std::any> seen;
    DataTrigger::RegisterValueChange(DataPath::TimePlay, [&](const std::any& v) { seen.push_back(v); });
    model.UpdateData(DataPath::TimePlay, "14:1");  // text as a C string arrives as std::string
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(seen[0]), "14:1");
    // An empty std::any clears the optional: the listener gets an any without a value, the read
    // falls back to empty text, and the save writes null rather than "".
    model.UpdateData(DataPath::TimePlay, std::any());  // nothing
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[1].has_value());
    EXPECT_EQ(model.ReadData<std::string>(DataPath::TimePlay), "");
    EXPECT_NE(Stored().find(R"("timeplay":null)"), std::string::npos);
}

TEST_F(DataBaseModelTest, WholeSettingsRecordCanBeWrittenBack) {
    model.CreateData(nullptr);
    AppSetting setting = model.ReadData<AppSetting>(DataPath::AppSetting);
    setting.infinity = true;
    setting.ratenumber = 5;
    EXPECT_FALSE(model.ReadData<bool>(DataPath::Infinity));  // a copy, the tree is unchanged
    int recordCalls = 0;
    DataTrigger::RegisterValueChange(DataPath::AppSetting, [&](const std::any& v) {
        EXPECT_EQ(std::any_cast<AppSetting>(v).ratenumber, 5);
        ++recordCalls;
    });
    model.UpdateData(DataPath::AppSetting, setting);
    EXPECT_EQ(recordCalls, 1);
    EXPECT_TRUE(model.ReadData<bool>(DataPath::Infinity));
    EXPECT_EQ(model.ReadData<int32_t>(DataPath::RateNumber), 5);
}

TEST_F(DataBaseModelTest, BadPathsAndTypesAreErrorsForTheCaller) {
    model.CreateData(nullptr);
    // Drops the event of the first-start write, so that the empty trace further down proves that
    // none of the refused writes reached the store.
    ClearTrace();
    EXPECT_THROW(model.ReadData<bool>("appSetting/Sound"), engine::FieldError);  // case-sensitive
    EXPECT_THROW(model.ReadData<bool>("appSetting/"), engine::FieldError);       // empty segment
    EXPECT_THROW(model.ReadData<bool>("/appSetting/sound"), engine::FieldError);
    EXPECT_THROW(model.ReadData<bool>(""), engine::FieldError);
    EXPECT_THROW(model.ReadData<bool>("timeplay/x"), engine::FieldError);  // not a record
    EXPECT_THROW(model.ReadData<bool>("appSetting/sound/x"), engine::FieldError);
    // Numbers and flags must match the field's type exactly, even where C++ would convert without
    // loss: an int32_t field can't be read as int64_t. The same holds for writes, where 1 is no
    // flag and 2.5 no int32_t.
    EXPECT_THROW(model.ReadData<int32_t>(DataPath::Sound), engine::FieldError);  // no conversion
    EXPECT_THROW(model.ReadData<int64_t>(DataPath::RateNumber), engine::FieldError);
    EXPECT_THROW(model.UpdateData(DataPath::Sound, 1), engine::FieldError);
    EXPECT_THROW(model.UpdateData(DataPath::RateNumber, 2.5), engine::FieldError);
    EXPECT_THROW(model.UpdateData(DataPath::GunActive, std::string("x")), engine::FieldError);
    EXPECT_THROW(model.UpdateData("appSetting/nothing", true), engine::FieldError);
    EXPECT_TRUE(PrefsEvents().empty());
    // A try block instead of EXPECT_THROW, because the contents of the exception matter: Path()
    // has to return the whole path, and the message has to mention the unknown member.
    try {
        model.ReadData<bool>("appSetting/volume");
        FAIL();
    } catch (const engine::FieldError& e) {
        EXPECT_EQ(e.Path(), "appSetting/volume");
        EXPECT_NE(std::string(e.what()).find("volume"), std::string::npos);
    }
}

TEST_F(DataBaseModelTest, ErrorInAListenerReachesTheWriterAfterTheValueIsStoredAndSkipsTheSave) {
    model.CreateData(nullptr);
    int later = 0;
    // The first record listener throws, so the second one and the field's listener, which comes
    // after the record's, are both skipped and later stays 0. The tree already holds false at that
    // point and is not rolled back.
    DataTrigger::RegisterValueChange("appSetting", [](const std::any&) { throw std::runtime_error("boom"); });
    DataTrigger::RegisterValueChange("appSetting", [&](const std::any&) { ++later; });
    DataTrigger::RegisterValueChange(DataPath::Effect, [&](const std::any&) { ++later; });
    ClearTrace();
    EXPECT_THROW(model.UpdateData(DataPath::Effect, false), std::runtime_error);
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(model.ReadData<bool>(DataPath::Effect));
    EXPECT_TRUE(PrefsEvents().empty());
    EXPECT_EQ(Stored(), DefaultDocument());
    // Without this the throwing listener would run again, as a write to sound also notifies
    // "appSetting", and the save would be skipped once more.
    DataTrigger::Clear();
    model.UpdateData(DataPath::Sound, false);  // the next save writes both values
    EXPECT_NE(Stored().find(R"("sound":false)"), std::string::npos);
    EXPECT_NE(Stored().find(R"("effect":false)"), std::string::npos);
}

TEST_F(DataBaseModelTest, ErrorInTheWriteCallbackSkipsListenersAndSave) {
    model.CreateData(nullptr);
    int calls = 0;
    DataTrigger::RegisterValueChange(DataPath::Rate, [&](const std::any&) { ++calls; });
    // The callback runs after the tree has changed and before the listeners, so its exception
    // leaves the new flag in memory while the store still has the default text.
    EXPECT_THROW(model.UpdateData(DataPath::Rate, true, [] { throw std::runtime_error("callback"); }),
                 std::runtime_error);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(model.ReadData<bool>(DataPath::Rate));
    EXPECT_EQ(Stored(), DefaultDocument());
}

TEST_F(DataBaseModelTest, SavedTextSurvivesAReload) {
    model.CreateData(nullptr);
    // Non-ASCII letters and embedded quotes need correct encoding and escaping to come back
    // unchanged; plain names would not show a mistake there.
    model.UpdateData(DataPath::GunActive, std::vector<std::string>{"ключ", "2_\"quoted\""});
    model.UpdateData(DataPath::RateNumber, 7);
    DataBaseModel again;
    again.CreateData(nullptr);
    EXPECT_EQ(*again.appData(), *model.appData());
}

}  // namespace
}  // namespace Varnexa
