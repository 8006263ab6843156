/*
 * Keeps idle copies of game objects in lists keyed by object name, to reuse them instead of
 * instantiating new ones. GetPooling hands out an idle copy or makes one, OnAddPooling takes it
 * back, and Prewarm fills a list ahead of use. Each copy is given its source's name, because that
 * name leads it back to its list.
 */
#include "game/design_pattern/pooling_object.hpp"

#include <algorithm>

#include "engine/core/world.hpp"

namespace Varnexa::Base::DesignPattern {

engine::GameObject& PoolingObject::GetPooling(const engine::GameObject& _Object) {
    const std::string& name = _Object.name();
    auto it = dic_PoolingObjet.find(name);
    if (it == dic_PoolingObjet.end()) {
        // Room for the copies sustained fire keeps in flight, so the list never grows mid-fire.
        dic_PoolingObjet.emplace(name, std::vector<engine::Ref<engine::GameObject>>{})
            .first->second.reserve(32);
    } else {
        // Removing from the front keeps the list's storage, so a warm pool never allocates.
        auto& list = it->second;
        while (!list.empty()) {
            // An entry whose object is gone gives null; it is dropped and the next one is tried.
            engine::GameObject* first = list.front().Get();
            list.erase(list.begin());
            if (first) {
                first->SetActive(true);
                return *first;
            }
        }
    }
    engine::GameObject& copy = gameObject().world().Instantiate(_Object);
    copy.SetName(name);
    return copy;
}

void PoolingObject::Prewarm(const engine::GameObject& _Object, size_t count) {
    const std::string& name = _Object.name();
    auto it = dic_PoolingObjet.find(name);
    if (it == dic_PoolingObjet.end()) {
        it = dic_PoolingObjet.emplace(name, std::vector<engine::Ref<engine::GameObject>>{}).first;
        it->second.reserve(std::max<size_t>(32, count));
    }
    // Idle copies already listed count too: with 3 there and a count of 5, two are made. The loop
    // ends only because OnAddPooling finds the list opened above and adds to it.
    while (it->second.size() < count) {
        engine::GameObject& copy = gameObject().world().Instantiate(_Object);
        copy.SetName(name);
        OnAddPooling(copy);
    }
}

void PoolingObject::OnAddPooling(engine::GameObject& _Object) {
    auto it = dic_PoolingObjet.find(_Object.name());
    // Lists are opened by GetPooling and Prewarm, not here; an object whose name has none is
    // destroyed.
    if (it == dic_PoolingObjet.end()) {
        _Object.world().Destroy(_Object);
        return;
    }
    _Object.SetActive(false);
    it->second.push_back(engine::Ref<engine::GameObject>(_Object));
}

}  // namespace Varnexa::Base::DesignPattern
