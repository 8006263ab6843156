#include "game/design_pattern/pooling_object.hpp"

#include "engine/core/world.hpp"

namespace Varnexa::Base::DesignPattern {

engine::GameObject& PoolingObject::GetPooling(const engine::GameObject& _Object) {
    const std::string& name = _Object.name();
    auto it = dic_PoolingObjet.find(name);
    if (it == dic_PoolingObjet.end()) {
        dic_PoolingObjet.emplace(name, std::vector<engine::Ref<engine::GameObject>>{});
    } else {
        // Removing from the front keeps the list's storage, so a warm pool never allocates.
        auto& list = it->second;
        while (!list.empty()) {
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

void PoolingObject::OnAddPooling(engine::GameObject& _Object) {
    auto it = dic_PoolingObjet.find(_Object.name());
    if (it == dic_PoolingObjet.end()) {
        _Object.world().Destroy(_Object);
        return;
    }
    _Object.SetActive(false);
    it->second.push_back(engine::Ref<engine::GameObject>(_Object));
}

}  // namespace Varnexa::Base::DesignPattern
