// Writes of the player's data that the preferences store refuses: play goes on with the value
// set, and the log names what was not stored and where, once a run.
#include "game/data/refused_writes.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "game/core/observer.hpp"
#include "game/data/data_api_controller.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "tests/engine/prefs/prefs_test_support.hpp"

namespace Varnexa {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::prefs_test::FaultyFileSystem;
using engine::prefs_test::TempDir;

// A store on disk whose writes fail once `Break` is called, with the settings loaded before.
class RefusedWritesTest : public ::testing::Test {
protected:
    TempDir dir;
    FaultyFileSystem files;
    engine::PrefsStore store{dir.path(), &files};
    engine::UseScope<engine::PrefsStore> storeInUse = engine::Prefs::Use(&store);
    std::optional<engine::World> world{std::in_place};
    DataAPIController* api = nullptr;

    void SetUp() override { Load(); }
    void Load() {
        world->CreateObject("Observer").AddComponent<Base::DesignPattern::Observer>();
        api = &world->CreateObject("DataAPIController").AddComponent<DataAPIController>();
        api->OnInit(nullptr);
    }
    // The disk takes no more writes.
    void Break() { files.Fail(FaultyFileSystem::Op::Create, EROFS); }
    // The game's warnings that name `what`.
    static int Reports(const LogCapture& log, const std::string& what) {
        int n = 0;
        for (const auto& line : log.Lines()) {
            n += line.level == LogLevel::Warning &&
                 line.text.find("\"" + what + "\" could not be stored") != std::string::npos;
        }
        return n;
    }
};

TEST_F(RefusedWritesTest, EachRefusedSettingIsNamedOnceARunWithTheFileAndPlayGoesOnWithIt) {
    struct Case {
        const char* what;  // as the warning names it
        std::function<void(int)> write;
        std::function<int()> read;
    };
    const Case cases[] = {
        {"DataPlayer/appSetting/sound", [](int v) { GameSettingMgr::_Sound(v != 0); },
         [] { return int(GameSettingMgr::_Sound()); }},
        {"DataPlayer/appSetting/vibrate", [](int v) { GameSettingMgr::_Vibrate(v != 0); },
         [] { return int(GameSettingMgr::_Vibrate()); }},
        {"DataPlayer/activeGun", [this](int v) { api->GunNameActive({std::to_string(v)}); },
         [this] { return std::stoi(api->GunNameActive().at(0)); }},
        {"reduce_flash", [](int v) { GameSettingMgr::_ReduceFlash(v != 0); },
         [] { return int(GameSettingMgr::_ReduceFlash()); }},
        {"banner_type", [](int v) { GameSettingMgr::_Banner_Type(std::to_string(v)); },
         [] { return std::stoi(GameSettingMgr::_Banner_Type()); }},
        {"NumberChangeGun", [](int v) { GameSettingMgr::NumChangeGun(v); },
         [] { return GameSettingMgr::NumChangeGun(); }},
    };
    Break();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        for (int value : {1, 0, 1}) {
            EXPECT_NO_THROW(c.write(value));
            EXPECT_EQ(c.read(), value) << "the value holds for this run";
        }
        EXPECT_EQ(Reports(log, c.what), 1) << "said once, not at every write";
        EXPECT_TRUE(log.Contains(LogLevel::Warning, (dir / "prefs.json").string())) << "names the file";
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Read-only file system")) << "the store says why";
    }
    // A new run names what it could not store again.
    world.reset();
    world.emplace();
    Load();
    LogCapture log;
    GameSettingMgr::NumChangeGun(7);
    EXPECT_EQ(Reports(log, "NumberChangeGun"), 1);
}

TEST_F(RefusedWritesTest, AValueTheStoreWillNotHoldIsNamedAndTheStoredOneStays) {
    GameSettingMgr::_Banner_Type("admob");
    LogCapture log;
    GameSettingMgr::_Banner_Type("\xff\xfe");  // not UTF-8, as a bad remote value could be
    EXPECT_EQ(GameSettingMgr::_Banner_Type(), "admob");
    EXPECT_EQ(Reports(log, "banner_type"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not valid UTF-8"));
}

TEST_F(RefusedWritesTest, WritesTheStoreTakesSayNothing) {
    LogCapture log;
    GameSettingMgr::_Sound(false);
    GameSettingMgr::_ReduceFlash(true);
    GameSettingMgr::_Banner_Type("admob");
    GameSettingMgr::NumChangeGun(3);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
    // Once the disk takes writes again, what was kept in memory reaches it with the next write.
    Break();
    GameSettingMgr::_Vibrate(false);
    files.Heal();
    GameSettingMgr::_Flash(false);
    engine::PrefsStore reopened(dir.path());
    EXPECT_NE(reopened.GetString("DataPlayer").find(R"("vibrate":false)"), std::string::npos);
}

}  // namespace
}  // namespace Varnexa
