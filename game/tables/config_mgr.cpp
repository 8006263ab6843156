#include "game/tables/config_mgr.hpp"

#include "engine/assets/asset_store.hpp"
#include "engine/core/log.hpp"
#include "game/data/data_api_controller.hpp"

namespace Varnexa {

void ConfigMgr::OnInit(std::function<void()> callBack) {
    StartCoroutine(OnGetAllResources(std::move(callBack)));
}

engine::Routine ConfigMgr::OnGetAllResources(std::function<void()> actionCallback) {
    std::string path = directory + "/ConfigMiniGame";
    // The locked list points into the table it was built from, which is replaced here.
    _recordsLockGun.clear();
    // Loading the asset enables it, which builds its key. A table that does not load leaves none,
    // also on a second run; the asset store has logged the error naming the file.
    _configMiniGame = engine::AssetStore::LoadData<ConfigMiniGame>(path);
    if (!_configMiniGame)
        engine::Log::Warning("The weapon table '" + path + "' could not be loaded; start-up waits for it");
    co_await engine::WaitUntil([this] { return _configMiniGame != nullptr; });

    for (const ConfigMiniGameRecord& record : _configMiniGame->GetAllRecord())
        _recordsLockGun.push_back(&record);
    DataAPIController* data = DataAPIController::Instance();
    for (size_t i = _recordsLockGun.size(); i-- > 0;) {
        const ConfigMiniGameRecord& record = *_recordsLockGun[i];
        if (!record.IsLockWithReward() || (data && data->IsActiveGunWithName(LockKey(record)))) {
            _recordsLockGun.erase(_recordsLockGun.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    engine::Log::Info("Weapon table loaded: " + std::to_string(_configMiniGame->GetLenghtRecord()) +
                      " weapons, " + std::to_string(_recordsLockGun.size()) + " still locked");
    if (actionCallback) actionCallback();
}

}  // namespace Varnexa
