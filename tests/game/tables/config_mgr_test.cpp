#include "game/tables/config_mgr.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_store.hpp"
#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "game/data/data_api_controller.hpp"
#include "game/data/data_trigger.hpp"

namespace Varnexa {
namespace {

// A world with the settings API loaded and a table asset written from `text` into a scratch root.
class ConfigMgrTest : public ::testing::Test {
protected:
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("vt-config-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    engine::World world{engine::RunSetup().WithAssetRoot(root)};
    engine::PrefsStore store = engine::PrefsStore::MemoryOnly();
    engine::UseScope<engine::PrefsStore> storeInUse = engine::Prefs::Use(&store);
    DataAPIController* data = nullptr;
    ConfigMgr* config = nullptr;

    void SetUp() override {
        std::filesystem::create_directories(root / "Config");
        data = &world.CreateObject("Data").AddComponent<DataAPIController>();
        data->OnInit(nullptr);
        config = &world.CreateObject("Config").AddComponent<ConfigMgr>();
        config->directory = "Config";
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void WriteTable(std::string_view text) {
        ConfigMiniGame table;
        table.ImportData(text);
        std::ofstream(root / "Config" / "ConfigMiniGame.json") << engine::DataAssetJson(table).dump();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0 / 60);
    }
};

TEST_F(ConfigMgrTest, LockedListKeepsOnlyRewardLockedWeaponsNotYetUnlockedInTableOrder) {
    WriteTable("id\ttitle\tlock\n9\tRifle\ttrue\n2\tPistol\tfalse\n5\tSmg\ttrue\n7\tBomb\ttrue\n");
    data->GunNameActive({"5_Smg", "7_bomb"});  // unlock keys are case-sensitive: "7_bomb" unlocks nothing
    int done = 0;
    config->OnInit([&] { ++done; });
    EXPECT_EQ(done, 0);  // the callback comes on a later frame
    Frames(1);
    ASSERT_EQ(done, 1);
    ASSERT_NE(config->_ConfigMiniGame(), nullptr);
    EXPECT_EQ(config->_ConfigMiniGame()->GetLenghtRecord(), 4);
    std::vector<std::string> locked;
    for (const auto* r : config->_recordsLockGun) locked.push_back(LockKey(*r));
    EXPECT_EQ(locked, (std::vector<std::string>{"7_Bomb", "9_Rifle"}));

    // The list is the manager's own: shrinking it leaves the table whole.
    config->_recordsLockGun.erase(config->_recordsLockGun.begin());
    EXPECT_EQ(config->_ConfigMiniGame()->GetLenghtRecord(), 4);
    EXPECT_NE(config->_ConfigMiniGame()->GetRecordByKeySearch(7), nullptr);
}

TEST_F(ConfigMgrTest, NoRewardLockedWeaponGivesAnEmptyList) {
    WriteTable("id\ttitle\tlock\n1\tA\tfalse\n2\tB\tfalse\n");
    config->OnInit(nullptr);
    Frames(2);
    ASSERT_NE(config->_ConfigMiniGame(), nullptr);
    EXPECT_TRUE(config->_recordsLockGun.empty());
}

TEST_F(ConfigMgrTest, MissingTableLogsOnceNamingThePathAndStartUpKeepsWaiting) {
    engine::LogCapture log;
    int done = 0;
    config->OnInit([&] { ++done; });
    Frames(120);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(config->_ConfigMiniGame(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Config/ConfigMiniGame"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    Frames(60);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

// Running the load again rebuilds from what the asset holds now: with the asset gone there is no
// table, no locked list pointing into the old one, and start-up waits as on a first run.
TEST_F(ConfigMgrTest, ReloadWithTheTableGoneLeavesNoTableAndWaits) {
    WriteTable("id\ttitle\tlock\n1\tA\ttrue\n2\tB\ttrue\n");
    config->OnInit(nullptr);
    Frames(1);
    ASSERT_NE(config->_ConfigMiniGame(), nullptr);
    ASSERT_EQ(config->_recordsLockGun.size(), 2u);

    std::filesystem::remove(root / "Config" / "ConfigMiniGame.json");
    int done = 0;
    config->OnInit([&] { ++done; });
    Frames(30);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(config->_ConfigMiniGame(), nullptr);
    EXPECT_TRUE(config->_recordsLockGun.empty());
}

}  // namespace
}  // namespace Varnexa
