#include "game/flow/game_mgr.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/data/data_api_controller.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "game/flow/loading_scene_mgr.hpp"
#include "game/notifications/notification_mgr.hpp"
#include "game/tables/config_mgr.hpp"
#include "game/view/base/view_mgr.hpp"

namespace Varnexa {

namespace {
// A manager start-up needs; its absence is a fault of the first scene and stops start-up there.
template <typename T>
T& Required(T* manager, const char* name) {
    if (!manager)
        throw std::runtime_error(std::string("GameMgr start-up: no ") + name + " in the loaded scenes");
    return *manager;
}
}  // namespace

// Start-up, in order. Each stage of the app adds itself here and nowhere else:
//   1. register as the persistent root            (PersistentSingleton)
//   2. cap the rendering width at 1080 pixels     (SetResolution)
//   3. the screen framework                       (ViewMgr.OnInit)
//      the stored settings (DataAPIController.OnInit), then inside its callback (OnDataLoaded):
//        the stored sound flag on the master volume (GameSettingMgr.ApplyStoredSound)
//        count the current hour of day           (CountTimePlay)
//        the ad manager                          (AdMgr.OnInit)
//        the configuration tables                (ConfigMgr.OnGetAllResources → OnConfigLoaded)
//   4. 60 frames per second
// Then, asynchronously: the loading screen and "1.Main" (OnConfigLoaded), and the home view
// (OnMainSceneLoaded).
// On quit: the settings API saves the data tree in its own quit step
// (DataAPIController::OnApplicationQuit); GameMgr's quit step schedules the daily reminder.
void GameMgr::Awake() {
    PersistentSingleton::Awake();
    if (isDuplicate) return;
    SetResolution();
    // 3. Initialise (stages are added by the subsystems as they are built).
    Required(ViewMgr::Instance(), "ViewMgr").OnInit();
    // The stored settings; OnInit runs its callback (the stages below) before it returns.
    Required(DataAPIController::Instance(), "DataAPIController").OnInit([this] { OnDataLoaded(); });
    engine::Application::SetTargetFrameRate(60);
}

// Inside the stored settings' callback, in this order.
void GameMgr::OnDataLoaded() {
    // Weapon sounds play on their own sources, so only the master volume keeps them quiet when the
    // player switched sound off in an earlier run.
    GameSettingMgr::ApplyStoredSound();
    CountTimePlay();
    // The ad manager, with no callback.
    Required(AdMgr::Instance(), "AdMgr").OnInit(nullptr);
    // The configuration tables, as a routine on the config manager; loading goes on once they are in.
    ConfigMgr& config = Required(ConfigMgr::Instance(), "ConfigMgr");
    config.StartCoroutine(config.OnGetAllResources([this] { OnConfigLoaded(); }));
}

void GameMgr::CountTimePlay() {
    DataAPIController* data = DataAPIController::Instance();
    if (!data || !data->IsReady()) return;
    configTimePlay = &data->TimePlay();  // the live histogram, not a copy
    try {
        // One more start in the current local hour (added with count 1 when new).
        configTimePlay->Add(engine::Time::LocalNow().hour, 1);
        // Assigned back, which writes the text to "timeplay" and saves.
        data->TimePlay(*configTimePlay);
    } catch (...) {
        // Dropped, so start-up always reaches the ad manager and the tables.
    }
}

void GameMgr::SetResolution() {
    int width = engine::Screen::width();
    int height = engine::Screen::height();
    if (width > 1080) {
        // 32-bit integer arithmetic, truncating, as the renderer expects; but never a side of no
        // pixels, which a very wide, flat screen would otherwise truncate to.
        int scaled = std::max(1, static_cast<int>(static_cast<int64_t>(height) * 1080 / width));
        engine::Screen::SetResolution(1080, scaled, true);
    }
}

void GameMgr::OnConfigLoaded() {
    LoadingSceneMgr& loading = Required(LoadingSceneMgr::Instance(), "LoadingSceneMgr");
    engine::Ref<GameMgr> self(this);
    loading.StartCoroutine(loading.LoadSceneByNameProgress("1.Main", 4.5f, [self] {
        if (GameMgr* game = self.Get()) game->OnMainSceneLoaded();
    }));
}

void GameMgr::OnMainSceneLoaded() {
    Required(ViewMgr::Instance(), "ViewMgr").SwitchView(ViewIndex::StartView);
}

void GameMgr::OnApplicationFocus(bool focus) {
    if (!focus) {
        isForcus = false;
        return;
    }
    if (isForcus) return;
    isForcus = true;
    // Coming back to the app offers an app-open ad.
    Required(AdMgr::Instance(), "AdMgr").ShowAdIfReady(nullptr);
}

void GameMgr::OnApplicationQuit() {
    // The daily reminder; the histogram is handed over but does not choose the hour. (Saving the
    // data tree is DataAPIController's own quit step.)
    [[maybe_unused]] NotificationMgr reminder(false, configTimePlay);
}

}  // namespace Varnexa
