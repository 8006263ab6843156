/*
 * Keeps one weapon alive per name and switches between them. Show does not look for the holder
 * itself, so FindHolder has to run before it.
 */
#include "game/view/weapon_cache.hpp"

#include <stdexcept>

#include "engine/core/world.hpp"

namespace Varnexa {

void WeaponCache::FindHolder() {
    if (!_gunParent)
        _gunParent = engine::Ref<engine::GameObject>(gameObject().world().FindWithTag("GameController"));
    if (!_gunParent)
        throw std::logic_error("PlayView: no object tagged \"GameController\" to hold the weapon");
}

engine::GameObject& WeaponCache::Show(const engine::GameObject& prefab, const std::string& name) {
    auto spawned = _weaponSpawn.find(name);
    // An entry whose Ref tests false counts as missing: a new weapon is instantiated and its Ref
    // replaces the old entry.
    if (spawned != _weaponSpawn.end() && spawned->second) {
        Current(&spawned->second->gameObject());
        Current()->SetActive(true);
        return *Current();
    }
    engine::GameObject& gun = gameObject().world().Instantiate(prefab, _gunParent.Get());
    Current(&gun);
    gun.SetLocalPosition({0, 0, 0});
    _weaponSpawn[name] = engine::Ref<Weapon>(gun.GetComponent<Weapon>());
    return gun;
}

}  // namespace Varnexa
