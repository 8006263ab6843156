#include "game/core/pooling_object.hpp"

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
    } else if (engine::GameObject* pooled = TakePooled(it->second, _Object)) {
        pooled->SetActive(true);
        return *pooled;
    }
    engine::GameObject& copy = gameObject().world().Instantiate(_Object);
    copy.SetName(name);
    return copy;
}

engine::GameObject& PoolingObject::GetPoolingAt(const engine::GameObject& _Object,
                                                const engine::GameObject& at) {
    auto it = dic_PoolingObjet.find(_Object.name());
    engine::GameObject* copy = it != dic_PoolingObjet.end() ? TakePooled(it->second, _Object) : nullptr;
    if (!copy) {
        // A new copy wakes where the template is; filing it first lets it start again at `at`.
        Prewarm(_Object, 1);
        copy = TakePooled(dic_PoolingObjet.find(_Object.name())->second, _Object);
        if (!copy) copy = &GetPooling(_Object);  // the copy went at once; place a plain one
    }
    engine::Vector3 base = _Object.localScale(), scale = at.lossyScale();
    copy->SetPosition(at.position());
    copy->SetLocalScale({base.x * scale.x, base.y * scale.y, base.z * scale.z});
    copy->SetActive(true);
    return *copy;
}

engine::GameObject* PoolingObject::TakePooled(std::vector<engine::Ref<engine::GameObject>>& list,
                                              const engine::GameObject& _Object) {
    // Removing from the front keeps the list's storage, so a warm pool never allocates.
    while (!list.empty()) {
        engine::GameObject* first = list.front().Get();
        list.erase(list.begin());
        if (first) {
            // A copy placed at another size comes back at its template's.
            first->SetLocalScale(_Object.localScale());
            return first;
        }
    }
    return nullptr;
}

void PoolingObject::Prewarm(const engine::GameObject& _Object, size_t count) {
    const std::string& name = _Object.name();
    auto it = dic_PoolingObjet.find(name);
    if (it == dic_PoolingObjet.end()) {
        it = dic_PoolingObjet.emplace(name, std::vector<engine::Ref<engine::GameObject>>{}).first;
        it->second.reserve(std::max<size_t>(32, count));
    }
    while (it->second.size() < count) {
        engine::GameObject& copy = gameObject().world().Instantiate(_Object);
        copy.SetName(name);
        OnAddPooling(copy);
    }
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
