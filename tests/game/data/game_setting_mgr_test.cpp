#include "game/data/game_setting_mgr.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <limits>
#include <stdexcept>

#include "engine/audio/audio_listener.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/core/observer.hpp"
#include "game/data/data_api_controller.hpp"
#include "tests/game/data/database_fixture.hpp"

namespace Varnexa {
namespace {

using Base::DesignPattern::Observer;
using Base::DesignPattern::ObserverParam;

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

    void SetUp() override {
        DatabaseTest::SetUp();
        engine::AudioListener::SetVolume(1);
        world.CreateObject("Observer").AddComponent<Observer>();
        api = &world.CreateObject("DataAPIController").AddComponent<DataAPIController>();
    }
};

TEST_F(GameSettingMgrTest, DefaultsBeforeTheTreeIsLoaded) {
    EXPECT_FALSE(GameSettingMgr::_Infinity());
    EXPECT_TRUE(GameSettingMgr::_Effect());
    EXPECT_TRUE(GameSettingMgr::_Flash());
    EXPECT_TRUE(GameSettingMgr::_Sound());
    EXPECT_TRUE(GameSettingMgr::_Vibrate());
    EXPECT_FALSE(GameSettingMgr::IsRemoveAd());
    EXPECT_FALSE(GameSettingMgr::IsRate());
    EXPECT_EQ(GameSettingMgr::RateNumber(), 2);
    EXPECT_THROW(GameSettingMgr::_Flash(false), std::logic_error);
    EXPECT_FALSE(store.HasKey(DataPath::DataKey));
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
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::filesystem::path dir = pattern;
    {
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

TEST_F(GameSettingMgrTest, RunTimeValuesStartAtTheirDefaults) {
    EXPECT_FALSE(GameSettingMgr::NameMiniGame.has_value());
    EXPECT_EQ(GameSettingMgr::TimePlayMiniGame, 0);
    EXPECT_TRUE(GameSettingMgr::_IsShowAds);
    GameSettingMgr::NameMiniGame = "AK47";
    GameSettingMgr::TimePlayMiniGame = 3.5f;
    EXPECT_EQ(GameSettingMgr::NameMiniGame, "AK47");
    GameSettingMgr::ResetRunTimeValues();
    EXPECT_FALSE(GameSettingMgr::NameMiniGame.has_value());
}

TEST(GameSettingMgrWithoutApi, StoredSettingsReadTheirDefaultsAndWritesAreRefused) {
    engine::World world;
    EXPECT_TRUE(GameSettingMgr::_Sound());
    EXPECT_EQ(GameSettingMgr::RateNumber(), 2);
    EXPECT_THROW(GameSettingMgr::_Vibrate(false), std::logic_error);
}

}  // namespace
}  // namespace Varnexa
