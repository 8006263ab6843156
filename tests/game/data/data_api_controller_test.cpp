/*
 * Checks the controller through which the game reads and changes its saved settings, unlocked guns
 * and play-time histogram. OnInit loads the stored document, or stores the defaults when there is
 * none, and must come before the properties are used. A property write then goes to its path in
 * the document, tells the listeners of that path and saves the whole document. Most tests
 * therefore compare two views, what the property returns and the text left in the store. Infinity
 * is read from a cached value and reduced flashing has a key of its own, so both are tested apart.
 */
#include "game/data/data_api_controller.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/reflect_json.hpp"
#include "engine/core/world.hpp"
#include "tests/game/data/database_fixture.hpp"

namespace Varnexa {
namespace {

using testing::AtPath;
using testing::DefaultDocument;

class DataAPIControllerTest : public testing::DatabaseTest {
protected:
    DataAPIController* api = nullptr;

    void SetUp() override {
        DatabaseTest::SetUp();
        api = &world.CreateObject("DataAPIController").AddComponent<DataAPIController>();
    }
    // The callback must run exactly once and before OnInit returns, as the count is checked right
    // after the call. The controller must already report ready inside it.
    void Init() {
        int calls = 0;
        api->OnInit([&] {
            EXPECT_TRUE(api->IsReady());
            ++calls;
        });
        EXPECT_EQ(calls, 1);
    }
    // The first-start document with `timeplay` (JSON text) in place of its empty histogram.
    std::string Document(const std::string& timeplay) {
        // The argument is raw JSON, so a string needs its own quotes, while null can be passed
        // bare. The search relies on the exact compact spelling of the empty member; if it were
        // absent, replace would throw std::out_of_range.
        std::string document = DefaultDocument();
        const std::string empty = R"("timeplay":"")";
        return document.replace(document.find(empty), empty.size(), R"("timeplay":)" + timeplay);
    }
};

TEST_F(DataAPIControllerTest, FirstInitStoresTheDefaultsAndStartsAnEmptyHistogram) {
    EXPECT_FALSE(api->IsReady());
    EXPECT_TRUE(api->TimePlay().Empty());  // empty from construction
    Init();
    EXPECT_EQ(Stored(), DefaultDocument());
    EXPECT_TRUE(api->TimePlay().Empty());
    // Every property reads what the first-start document holds at its path.
    struct Case {
        const char* path;
        std::function<nlohmann::json()> read;
    };
    // Each reader returns JSON, so values of different types can be compared with the document in
    // one loop. The last row compares the settings record as a whole.
    const Case cases[] = {
        {DataPath::Sound, [&] { return api->Sound(); }},
        {DataPath::Flash, [&] { return api->Flash(); }},
        {DataPath::Effect, [&] { return api->Effect(); }},
        {DataPath::Vibrate, [&] { return api->Vibrate(); }},
        {DataPath::RemoveAds, [&] { return api->RemoveAds(); }},
        {DataPath::Rate, [&] { return api->Rate(); }},
        {DataPath::RateNumber, [&] { return api->RateNumber(); }},
        {DataPath::NotiDefault, [&] { return api->NotiDefault(); }},
        {DataPath::Infinity, [&] { return api->Infinity(); }},
        {DataPath::GunActive, [&] { return api->GunNameActive(); }},
        {DataPath::AppSetting,
         [&] { return engine::ToJson<AppSetting, nlohmann::json>(api->_AppSetting()); }},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(), AtPath(DefaultDocument(), c.path)) << c.path;
}

TEST_F(DataAPIControllerTest, PropertiesWriteTheirPathsTriggerListenersAndSave) {
    Init();
    struct Case {
        const char* path;
        std::function<void()> write;
        std::function<bool()> check;
    };
    // Every value written differs from the first-start one, for example 9 where the rating number
    // starts at 2, so a write that did nothing would fail its check.
    std::vector<Case> cases = {
        {DataPath::Sound, [&] { api->Sound(false); }, [&] { return !api->Sound(); }},
        {DataPath::Flash, [&] { api->Flash(false); }, [&] { return !api->Flash(); }},
        {DataPath::Effect, [&] { api->Effect(false); }, [&] { return !api->Effect(); }},
        {DataPath::RemoveAds, [&] { api->RemoveAds(true); }, [&] { return api->RemoveAds(); }},
        {DataPath::Vibrate, [&] { api->Vibrate(false); }, [&] { return !api->Vibrate(); }},
        {DataPath::Rate, [&] { api->Rate(true); }, [&] { return api->Rate(); }},
        {DataPath::RateNumber, [&] { api->RateNumber(9); }, [&] { return api->RateNumber() == 9; }},
        {DataPath::NotiDefault, [&] { api->NotiDefault(false); }, [&] { return !api->NotiDefault(); }},
        {DataPath::Infinity, [&] { api->Infinity(true); }, [&] { return api->Infinity(); }},
        {DataPath::GunActive, [&] { api->GunNameActive({"1_Glock"}); },
         [&] { return api->GunNameActive() == std::vector<std::string>{"1_Glock"}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int heard = 0;
        DataTrigger::RegisterValueChange(c.path, [&](const std::any&) { ++heard; });
        // Forgets earlier store traffic, so the single event expected below belongs to this write
        // alone.
        ClearTrace();
        c.write();
        EXPECT_EQ(heard, 1);
        EXPECT_TRUE(c.check());
        auto events = PrefsEvents();
        ASSERT_EQ(events.size(), 1u);
        // What is saved is the full document, not just the changed member.
        EXPECT_EQ(events[0]["value"], api->Model()->Document());
        // The listener holds a reference to heard, which ends with this iteration, so it must be
        // removed before the next write can call it.
        DataTrigger::Clear();
    }
    // A second controller on the same store shows that the values were really saved and not merely
    // kept in the first one's memory. It also shows that OnInit accepts a null callback.
    DataAPIController* again = &world.CreateObject("Again").AddComponent<DataAPIController>();
    again->OnInit(nullptr);
    EXPECT_EQ(again->_AppSetting(), api->_AppSetting());
    EXPECT_TRUE(again->Infinity());
}

TEST_F(DataAPIControllerTest, SettingsRecordWrittenBackWhole) {
    Init();
    AppSetting setting = api->_AppSetting();
    setting.effect = false;
    api->_AppSetting(setting);
    EXPECT_FALSE(api->Effect());
}

// Changing the model directly leaves the property at its old value, because the getter does not
// look at the document again. Writing through the property brings the cache and the document
// together.
TEST_F(DataAPIControllerTest, InfinityIsTheCachedValue) {
    store.SetString(DataPath::DataKey, R"({"appSetting":{"infinity":true}})");
    Init();
    EXPECT_TRUE(api->Infinity());
    api->Model()->UpdateData(DataPath::Infinity, false);  // behind the property's back
    EXPECT_TRUE(api->Infinity());
    api->Infinity(false);
    EXPECT_FALSE(api->Infinity());
    EXPECT_FALSE(api->Model()->ReadData<bool>(DataPath::Infinity));
}

// The stored text 9:3|14:1| gives 3 for key 9 and 1 for key 14, and the trailing separator adds no
// entry. Adding 1 to key 9 and writing back gives 9:4|14:1.
TEST_F(DataAPIControllerTest, HistogramIsReadFromTimeplayAndWrittenBackWithoutTheFinalSeparator) {
    store.SetString(DataPath::DataKey, Document(R"("9:3|14:1|")"));
    Init();
    EXPECT_EQ(*api->TimePlay().Find(9), 3);
    EXPECT_EQ(*api->TimePlay().Find(14), 1);
    EXPECT_EQ(api->TimePlay().Count(), 2u);
    TimePlayHistogram& live = api->TimePlay();
    live.Add(9, 1);
    EXPECT_EQ(&api->TimePlay(), &live);  // the live map, not a copy
    // The argument is the controller's own live map, so the setter has to cope with being handed
    // the object it already holds.
    api->TimePlay(live);
    EXPECT_EQ(Stored(), Document(R"("9:4|14:1")"));
}

// Of the four pieces, abc and 9 have no colon and 10:x has no numeric count, so only 11:2 is kept.
// Writing the histogram back then removes the bad pieces from the stored text too.
TEST_F(DataAPIControllerTest, HistogramTextWithBadPiecesKeepsOnlyGoodEntries) {
    store.SetString(DataPath::DataKey, Document(R"("abc|9|10:x|11:2")"));
    Init();
    EXPECT_EQ(api->TimePlay().ToText(), "11:2");
    api->TimePlay(api->TimePlay());
    EXPECT_EQ(Stored(), Document(R"("11:2")"));
}

// The same controller is started again for each text, so a repeated OnInit must read the store
// afresh and call back each time.
TEST_F(DataAPIControllerTest, BlankOrNullTimeplayStartsAnEmptyHistogram) {
    for (const char* timeplay : {R"("   ")", "null", R"("")"}) {
        SCOPED_TRACE(timeplay);
        store.SetString(DataPath::DataKey, Document(timeplay));
        Init();
        EXPECT_TRUE(api->TimePlay().Empty());
    }
}

// On start an existing key decides. Without one, a boolean old member is copied into the key as 1
// or 0, and a member of another type is ignored and creates no key. In every case the old member
// is gone from the stored document afterwards.
TEST_F(DataAPIControllerTest, ReducedFlashingKeepsAKeyOfItsOwnAndTakesTheOldMemberOverOnce) {
    constexpr const char* kKey = "reduce_flash";
    // Earlier builds kept the setting as a last member of the settings record.
    auto documentWith = [](const std::string& member) {
        return R"({"appSetting":{"removead":false,"vibrate":true,"sound":true,"rated":false,"music":true,)"
               R"("infinity":false,"flash":true,"effect":true,"ratenumber":2)" +
               member + R"(},"notifi_default":true,"timeplay":"","activeGun":[]})";
    };
    struct Case {
        const char* what;
        std::string stored;  // the document found at start; "" for a fresh store
        int key;             // the key found at start; -1 for none
        bool reduce;         // the setting after start
        int keyAfter;        // the key after start; -1 for none
    };
    const Case cases[] = {
        {"a fresh store", "", -1, false, -1},
        {"the old member on", documentWith(R"(,"reduceflash":true)"), -1, true, 1},
        {"the old member off", documentWith(R"(,"reduceflash":false)"), -1, false, 0},
        {"the key wins over an old member", documentWith(R"(,"reduceflash":true)"), 0, false, 0},
        {"an old member of the wrong type", documentWith(R"(,"reduceflash":"yes")"), -1, false, -1},
        {"a document without it", documentWith(""), 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears both the document and the key, so a key written by one case cannot win over the
        // old member in the next.
        store.DeleteAll();
        if (!c.stored.empty()) store.SetString(DataPath::DataKey, c.stored);
        if (c.key >= 0) store.SetInt(kKey, c.key);
        DataAPIController& fresh = world.CreateObject("Fresh").AddComponent<DataAPIController>();
        fresh.OnInit(nullptr);
        EXPECT_EQ(fresh.ReduceFlash(), c.reduce);
        EXPECT_EQ(store.HasKey(kKey) ? store.GetInt(kKey) : -1, c.keyAfter);
        // The stored document is the one the other settings make, without the old member.
        EXPECT_EQ(Stored(), DefaultDocument());
        // Flipping the setting changes only the key; the document must stay as it was.
        fresh.ReduceFlash(!c.reduce);
        EXPECT_EQ(store.GetInt(kKey, -1), c.reduce ? 0 : 1);
        EXPECT_EQ(Stored(), DefaultDocument());
        EXPECT_EQ(fresh.ReduceFlash(), !c.reduce);
        // Destruction completes in the step, so the controllers of different cases are not alive
        // together.
        world.Destroy(fresh.gameObject());
        world.Step(1.0 / 60);
    }
}

// The whole name has to match, so the prefix 3_AK4 and the empty name are refused as well as the
// wrong case.
TEST_F(DataAPIControllerTest, IsActiveGunWithNameIsCaseSensitive) {
    Init();
    api->GunNameActive({"3_AK47", "12_Desert Eagle"});
    EXPECT_TRUE(api->IsActiveGunWithName("3_AK47"));
    EXPECT_TRUE(api->IsActiveGunWithName("12_Desert Eagle"));
    EXPECT_FALSE(api->IsActiveGunWithName("3_ak47"));
    EXPECT_FALSE(api->IsActiveGunWithName("12_desert eagle"));
    EXPECT_FALSE(api->IsActiveGunWithName("3_AK4"));
    EXPECT_FALSE(api->IsActiveGunWithName(""));
}

TEST_F(DataAPIControllerTest, UnlockingAddsTheKeyAndAssignsTheListBack) {
    Init();
    // This is a separate copy of the list, so the added gun counts only once the list is assigned
    // back.
    std::vector<std::string> list = api->GunNameActive();
    list.push_back("5_M4");
    api->GunNameActive(list);
    EXPECT_TRUE(api->IsActiveGunWithName("5_M4"));
    EXPECT_NE(Stored().find(R"("activeGun":["5_M4"])"), std::string::npos);
}

// Reading the histogram works before OnInit, as the first test shows, but writing it throws like
// the other properties. Quitting in this state must not create a document in the store.
TEST_F(DataAPIControllerTest, UseBeforeInitIsRefusedAndQuitSavesNothing) {
    EXPECT_THROW(api->Sound(), std::logic_error);
    EXPECT_THROW(api->Sound(false), std::logic_error);
    EXPECT_THROW(api->TimePlay(TimePlayHistogram{}), std::logic_error);
    world.Quit();
    EXPECT_FALSE(store.HasKey(DataPath::DataKey));
}

TEST_F(DataAPIControllerTest, QuitSavesTheTreeOnceMore) {
    Init();
    // Without this the text from OnInit would still be in the store, and the comparison below
    // would pass even if quitting saved nothing.
    store.DeleteKey(DataPath::DataKey);  // as if the stored document were lost meanwhile
    ClearTrace();
    world.Quit();
    EXPECT_EQ(Stored(), DefaultDocument());
    EXPECT_EQ(PrefsEvents().size(), 1u);
}

}  // namespace
}  // namespace Varnexa
