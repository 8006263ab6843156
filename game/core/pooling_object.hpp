#pragma once
// A pool of inactive copies of template objects, keyed by the template's object name, so that
// short-lived effects (muzzle flashes, casings, lights) are reused instead of made per shot.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "game/core/singleton.hpp"

namespace Varnexa::Base::DesignPattern {

class PoolingObject : public SingletonBehaviour<PoolingObject> {
public:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Template name (exact) → pooled copies, oldest first. A name is present once GetPooling has
    // seen it, even with an empty list; entries whose object was destroyed are dropped when met.
    std::unordered_map<std::string, std::vector<engine::Ref<engine::GameObject>>, NameHash, std::equal_to<>>
        dic_PoolingObjet;

    // An active copy of `_Object` (a template or any object): the oldest pooled copy under its name,
    // reactivated, or else a new copy at the scene root named exactly like the template (active when
    // the template is). Callers place it themselves.
    engine::GameObject& GetPooling(const engine::GameObject& _Object);
    // An active copy of `_Object` at `at`: placed at `at`'s world position, at the template's scale
    // times `at`'s world scale, before it wakes, so an effect starts there at the size `at` is drawn.
    // A new copy is made through the pool (woken once where the template is, then filed).
    engine::GameObject& GetPoolingAt(const engine::GameObject& _Object, const engine::GameObject& at);
    // Same as GetPooling (the name the fire and bomb commands use).
    engine::GameObject& OnGetPool(const engine::GameObject& objGet) { return GetPooling(objGet); }
    // Takes `_Object` back: deactivates it and files it last under its name. An object whose name
    // the pool has never seen is destroyed instead. Does not check for an object given back twice.
    void OnAddPooling(engine::GameObject& _Object);
    // Fills the list of `_Object`'s name up to `count` pooled copies ahead of use (registering the
    // name like GetPooling), so the first seconds of sustained fire already reuse copies.
    void Prewarm(const engine::GameObject& _Object, size_t count);

private:
    // The oldest live copy in `list`, taken out, still inactive, at `_Object`'s scale; or null.
    static engine::GameObject* TakePooled(std::vector<engine::Ref<engine::GameObject>>& list,
                                          const engine::GameObject& _Object);
};

}  // namespace Varnexa::Base::DesignPattern
