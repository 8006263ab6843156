/*
 * Loads the weapon table in a coroutine, works out which weapons are still locked, and then calls
 * back. OnInit only starts the coroutine, so its caller must wait for the callback before using
 * the table or the locked list.
 */
#include "game/data_table/config_mgr.hpp"

#include "engine/assets/asset_store.hpp"
#include "engine/core/log.hpp"
#include "game/database/data_api_controller.hpp"

namespace Varnexa {

void ConfigMgr::OnInit(std::function<void()> callBack) {
    StartCoroutine(OnGetAllResources(std::move(callBack)));
}

engine::Routine ConfigMgr::OnGetAllResources(std::function<void()> actionCallback) {
    std::string path = directory + "/ConfigMiniGame";
    // Loading the asset enables it, which builds its key.
    if (std::unique_ptr<ConfigMiniGame> table = engine::AssetStore::LoadData<ConfigMiniGame>(path)) {
        _configMiniGame = std::move(table);
    } else {
        // Start-up cannot go on without the table; say so once, then keep waiting as designed.
        engine::Log::Error("The weapon table '" + path + "' could not be loaded; start-up waits for it");
    }
    co_await engine::WaitUntil([this] { return _configMiniGame != nullptr; });

    // The list holds pointers to the table's records, so it is usable only while _configMiniGame
    // keeps this table.
    _recordsLockGun.clear();
    for (const ConfigMiniGameRecord& record : _configMiniGame->GetAllRecord())
        _recordsLockGun.push_back(&record);
    DataAPIController* data = DataAPIController::Instance();
    // Goes from the back, so an erase shifts only entries already examined. The test reads i
    // before the decrement: the body sees size - 1 down to 0.
    for (size_t i = _recordsLockGun.size(); i-- > 0;) {
        const ConfigMiniGameRecord& record = *_recordsLockGun[i];
        // Without a data controller no activation can be checked, so every reward weapon stays
        // locked.
        if (!record.IsLockWithReward() || (data && data->IsActiveGunWithName(LockKey(record)))) {
            _recordsLockGun.erase(_recordsLockGun.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    engine::Log::Info("Weapon table loaded: " + std::to_string(_configMiniGame->GetLenghtRecord()) +
                      " weapons, " + std::to_string(_recordsLockGun.size()) + " still locked");
    if (actionCallback) actionCallback();
}

}  // namespace Varnexa
