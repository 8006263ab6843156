/*
 * Tests the static settings calls, which keep their values in three places. Player settings go
 * through the DataAPIController to the stored tree; before it is loaded they read defaults and
 * refuse writes. Banner type and the counters go straight to the preferences store, so they need
 * no loaded tree. Mini game values and the show-ads flag belong to the current World and end with
 * it. Switching the sound also sets the listener volume and publishes a topic, in a fixed order.
 */
#include "game/data/game_setting_mgr.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/check.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/core/observer.hpp"
#include "game/data/data_api_controller.hpp"
#include "tests/game/data/database_fixture.hpp"

namespace Varnexa {
namespace {

using Base::DesignPattern::Observer;
using Base::DesignPattern::ObserverParam;

// Records what a subscriber finds when the topic arrives. The initial values are ones the test
// doesn't expect, so a call that never comes can't look like a pass.
struct SoundWatcher {
    int calls = 0;
    bool soundWhenHeard = true;
    float volumeWhenHeard = -1;
    void OnChangeSound(ObserverParam* param) {
        ++calls;
        EXPECT_EQ(param, nullptr);
        soundWhenHeard = GameSettingMgr::_Sound();
        volumeWhenHeard = engine::AudioListener::volume();
    }
};

class GameSettingMgrTest : public testing::DatabaseTest {
protected:
    DataAPIController* api = nullptr;

    // The volume is set through a static call, so each test starts from a known 1. The controller
    // is left without OnInit, because tests call it once their text is in the store.
    void SetUp() override {
        DatabaseTest::SetUp();
        engine::AudioListener::SetVolume(1);
        world.CreateObject("Observer").AddComponent<Observer>();
        api = &world.CreateObject("DataAPIController").AddComponent<DataAPIController>();
    }
};

TEST_F(GameSettingMgrTest, BeforeTheTreeIsLoadedEachSettingReadsWhatTheFirstStartStores) {
    struct Case {
        const char* path;
        // Returns json so that the flags and the number fit in one list and compare directly with
        // the value at the same path of the stored document.
        std::function<nlohmann::json()> read;
    };
    const Case cases[] = {
        {DataPath::Infinity, [] { return GameSettingMgr::_Infinity(); }},
        {DataPath::Effect, [] { return GameSettingMgr::_Effect(); }},
        {DataPath::Flash, [] { return GameSettingMgr::_Flash(); }},
        {DataPath::Sound, [] { return GameSettingMgr::_Sound(); }},
        {DataPath::Vibrate, [] { return GameSettingMgr::_Vibrate(); }},
        {DataPath::RemoveAds, [] { return GameSettingMgr::IsRemoveAd(); }},
        {DataPath::Rate, [] { return GameSettingMgr::IsRate(); }},
        {DataPath::RateNumber, [] { return GameSettingMgr::RateNumber(); }},
    };
    std::vector<nlohmann::json> before;
    // The values are read before OnInit and compared after it. That ties the defaults these calls
    // fall back to with those a new tree stores; if one side changes alone, the scoped trace names
    // the setting.
    for (const Case& c : cases) before.push_back(c.read());
    EXPECT_THROW(GameSettingMgr::_Flash(false), std::logic_error);
    EXPECT_FALSE(store.HasKey(DataPath::DataKey));
    api->OnInit(nullptr);
    ASSERT_EQ(Stored(), testing::DefaultDocument());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(before[i], testing::AtPath(Stored(), cases[i].path));
        EXPECT_EQ(cases[i].read(), before[i]) << "the loaded tree reads the same";
    }
}

TEST_F(GameSettingMgrTest, StoredSettingsPassThroughToTheSettingsApi) {
    api->OnInit(nullptr);
    GameSettingMgr::_Infinity(true);
    GameSettingMgr::_Effect(false);
    GameSettingMgr::_Flash(false);
    GameSettingMgr::_Vibrate(false);
    GameSettingMgr::IsRemoveAd(true);
    GameSettingMgr::IsRate(true);
    GameSettingMgr::RateNumber(4);
    EXPECT_TRUE(GameSettingMgr::_Infinity());
    EXPECT_FALSE(GameSettingMgr::_Effect());
    EXPECT_FALSE(GameSettingMgr::_Flash());
    EXPECT_FALSE(GameSettingMgr::_Vibrate());
    EXPECT_TRUE(GameSettingMgr::IsRemoveAd());
    EXPECT_TRUE(GameSettingMgr::IsRate());
    EXPECT_EQ(GameSettingMgr::RateNumber(), 4);
    EXPECT_EQ(Stored(),
              R"({"appSetting":{"removead":true,"vibrate":false,"sound":true,"rated":true,"music":true,)"
              R"("infinity":true,"flash":false,"effect":false,"ratenumber":4},"notifi_default":true,)"
              R"("timeplay":"","activeGun":[]})");
}

TEST_F(GameSettingMgrTest, SoundOffSetsVolumeThenStoresThenPublishes) {
    api->OnInit(nullptr);
    SoundWatcher watcher;
    Observer::Instance()->AddObserver("OnChangeSound",
                                      Observer::CallBackObsever::Of(&watcher, &SoundWatcher::OnChangeSound));
    float volumeAtStore = -1;
    int publishedAtStore = -1;
    // Runs inside the store step, so it sees which steps have already happened: the volume is 0
    // while the watcher's count is still 0. On the second switch it sees volume 1 and count 1,
    // since the second topic is published after it.
    DataTrigger::RegisterValueChange(DataPath::Sound, [&](const std::any&) {
        volumeAtStore = engine::AudioListener::volume();
        publishedAtStore = watcher.calls;
    });
    ClearTrace();
    GameSettingMgr::_Sound(false);
    EXPECT_EQ(volumeAtStore, 0);  // the volume first, then the store, then the topic
    EXPECT_EQ(publishedAtStore, 0);
    EXPECT_EQ(engine::AudioListener::volume(), 0);
    EXPECT_FALSE(api->Model()->ReadData<bool>(DataPath::Sound));
    EXPECT_FALSE(GameSettingMgr::_Sound());
    EXPECT_EQ(watcher.calls, 1);
    EXPECT_FALSE(watcher.soundWhenHeard);
    EXPECT_EQ(watcher.volumeWhenHeard, 0);
    EXPECT_NE(trace.str().find(R"("event":"topic","name":"OnChangeSound")"), std::string::npos);
    GameSettingMgr::_Sound(true);
    EXPECT_EQ(engine::AudioListener::volume(), 1);
    EXPECT_EQ(volumeAtStore, 1);
    EXPECT_EQ(publishedAtStore, 1);
    EXPECT_EQ(watcher.calls, 2);
}

TEST_F(GameSettingMgrTest, StoredSoundFlagIsNotAppliedToTheVolumeAtStartUp) {
    // Loading fills the tree but leaves the listener volume at 1; the volume follows the flag
    // through _Sound(bool), not through OnInit.
    store.SetString(DataPath::DataKey, R"({"appSetting":{"sound":false}})");
    api->OnInit(nullptr);
    EXPECT_FALSE(GameSettingMgr::_Sound());
    EXPECT_EQ(engine::AudioListener::volume(), 1);
}

TEST_F(GameSettingMgrTest, MasterVolumeStaysInRange) {
    engine::AudioListener::SetVolume(0.25f);
    EXPECT_EQ(engine::AudioListener::volume(), 0.25f);
    engine::AudioListener::SetVolume(3);
    EXPECT_EQ(engine::AudioListener::volume(), 1);
    engine::AudioListener::SetVolume(-1);
    EXPECT_EQ(engine::AudioListener::volume(), 0);
    // NaN compares false with both bounds, so a plain clamp would let it through; it has to end as
    // 0, like values below the range.
    engine::AudioListener::SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(engine::AudioListener::volume(), 0);
}

TEST_F(GameSettingMgrTest, PreferenceKeysReadTheirDefaultsAndWriteDirectly) {
    EXPECT_EQ(GameSettingMgr::_Banner_Type(), "max");
    EXPECT_EQ(GameSettingMgr::NumChangeGun(), 0);
    EXPECT_EQ(GameSettingMgr::NumberShowInter(), 0);
    GameSettingMgr::_Banner_Type("admob");
    GameSettingMgr::NumChangeGun(GameSettingMgr::NumChangeGun() + 1);
    EXPECT_EQ(store.GetString("banner_type"), "admob");
    EXPECT_EQ(store.GetInt("NumberChangeGun"), 1);
    EXPECT_FALSE(store.HasKey("NumberShowInter"));
    store.SetInt("NumberShowInter", 6);
    EXPECT_EQ(GameSettingMgr::NumberShowInter(), 6);
    EXPECT_FALSE(store.HasKey(DataPath::DataKey));  // none of them touches the tree
}

TEST_F(GameSettingMgrTest, BannerTypeSetInOneRunIsReadInTheNext) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vt_settings_XXXXXX").string();
    // mkdtemp replaces the X characters inside the buffer, so it needs writable memory, and dir
    // can be taken from pattern only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::filesystem::path dir = pattern;
    {
        // The block ends the first run: inUse is declared after disk and is therefore destroyed
        // first, so the store is no longer in use when it goes away. The second block opens a new
        // store on the same directory, so the value must have been kept there.
        engine::PrefsStore disk(dir);
        auto inUse = engine::Prefs::Use(&disk);
        EXPECT_EQ(GameSettingMgr::_Banner_Type(), "max");
        GameSettingMgr::_Banner_Type("ironsource");
    }
    {
        engine::PrefsStore disk(dir);
        auto inUse = engine::Prefs::Use(&disk);
        EXPECT_EQ(GameSettingMgr::_Banner_Type(), "ironsource");
    }
    std::filesystem::remove_all(dir);
}

TEST_F(GameSettingMgrTest, RunTimeValuesLastForTheirRunAndEveryRunStartsAtTheDefaults) {
    EXPECT_FALSE(GameSettingMgr::NameMiniGame().has_value());
    EXPECT_EQ(GameSettingMgr::TimePlayMiniGame(), 0);
    EXPECT_TRUE(GameSettingMgr::_IsShowAds());
    GameSettingMgr::NameMiniGame("AK47");
    GameSettingMgr::TimePlayMiniGame(3.5f);
    GameSettingMgr::_IsShowAds(false);
    {
        // A nested World becomes the current one, with its own values at their defaults. When it
        // ends, the outer run's values are visible again, so "Viper 9" doesn't leak into it.
        engine::World nextRun;
        EXPECT_FALSE(GameSettingMgr::NameMiniGame().has_value());
        EXPECT_EQ(GameSettingMgr::TimePlayMiniGame(), 0);
        EXPECT_TRUE(GameSettingMgr::_IsShowAds());
        GameSettingMgr::NameMiniGame("Viper 9");
    }
    EXPECT_EQ(GameSettingMgr::NameMiniGame(), "AK47");
    EXPECT_EQ(GameSettingMgr::TimePlayMiniGame(), 3.5f);
    EXPECT_FALSE(GameSettingMgr::_IsShowAds());
}

// Does without the fixture, which would bring a World and a controller of its own.
TEST(GameSettingMgrWithoutApi, StoredSettingsReadTheirDefaultsAndWritesAreRefused) {
    {
        // In a run without a DataAPIController, writes of stored settings throw logic_error.
        // Without a World the run-time setters throw CheckFailure instead, as there is no run to
        // hold the value.
        engine::World world;
        EXPECT_TRUE(GameSettingMgr::_Sound());
        EXPECT_EQ(GameSettingMgr::RateNumber(), 2);
        EXPECT_THROW(GameSettingMgr::_Vibrate(false), std::logic_error);
    }
    // With no run at all, the run-time values read their defaults and cannot be set.
    EXPECT_FALSE(GameSettingMgr::NameMiniGame().has_value());
    EXPECT_TRUE(GameSettingMgr::_IsShowAds());
    EXPECT_THROW(GameSettingMgr::NameMiniGame("AK47"), engine::CheckFailure);
    EXPECT_THROW(GameSettingMgr::_IsShowAds(false), engine::CheckFailure);
}

}  // namespace
}  // namespace Varnexa
