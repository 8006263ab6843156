#pragma once
// Loads the weapon table at start-up and keeps the list of weapons still locked behind a reward.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.hpp"
#include "game/core/singleton.hpp"
#include "game/tables/config_mini_game.hpp"

namespace Varnexa {

class ConfigMgr : public Base::DesignPattern::SingletonBehaviour<ConfigMgr> {
public:
    ConfigMgr() = default;
    // The loaded table is an asset of the run, not part of the component: a copy starts unloaded.
    ConfigMgr(const ConfigMgr& other) : SingletonBehaviour(other), directory(other.directory) {}

    // Asset folder of the table ("" when not set); the table is "<directory>/ConfigMiniGame".
    std::string directory;
    // Weapons locked with a reward and not unlocked yet, in table order (pointers into the table);
    // empty until the load completes.
    std::vector<const ConfigMiniGameRecord*> _recordsLockGun;

    // Starts OnGetAllResources(callBack) as a routine of this component.
    void OnInit(std::function<void()> callBack);
    // Loads the table, builds _recordsLockGun, then calls `actionCallback` (if any). With no table
    // asset it waits forever, after one logged error naming the path tried.
    engine::Routine OnGetAllResources(std::function<void()> actionCallback);
    // The loaded table, or null before the load.
    const ConfigMiniGame* _ConfigMiniGame() const { return _configMiniGame.get(); }

private:
    std::shared_ptr<ConfigMiniGame> _configMiniGame;
};

}  // namespace Varnexa
