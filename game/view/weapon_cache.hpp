#pragma once
// The weapons the weapon screen has shown: each is made the first time under the holder (the
// object tagged "GameController") and reused on every later showing; none is destroyed during
// the run. On the weapon screen's Parts.
#include <map>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "game/gameplay/weapon.hpp"

namespace Varnexa {

class WeaponCache : public engine::Component {
public:
    // Holder of the weapons: the object tagged "GameController", found at the first showing.
    engine::Ref<engine::GameObject> _gunParent;
    // Every weapon made so far, by its NameWeapon.
    std::map<std::string, engine::Ref<Weapon>> _weaponSpawn;

    // Finds the holder if it is not known yet. Throws std::logic_error when there is none.
    void FindHolder();
    // Makes `name`'s weapon from `prefab` at the holder's origin, or activates the one made
    // before, and makes it the current one.
    engine::GameObject& Show(const engine::GameObject& prefab, const std::string& name);

    // The weapon shown, or null.
    engine::GameObject* Current() const { return _current.Get(); }
    void Current(engine::GameObject* gun) { _current = engine::Ref<engine::GameObject>(gun); }

private:
    engine::Ref<engine::GameObject> _current;
};

}  // namespace Varnexa
