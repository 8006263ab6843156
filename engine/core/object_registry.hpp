#pragma once
// Who is alive in a world: the slots behind generation-checked ids (an id whose slot was freed or
// reused reads as absent), the root objects in creation order, and every component in creation
// order with the lists of those that have a frame, late-frame or fixed step. Dead components are
// marked at once and dropped from the lists only by Compact (at frame end), so a list being walked
// never shifts under the walker. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

class World;

class ObjectRegistry {
public:
    explicit ObjectRegistry(World& world) : world_(world) {}
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    // A new object of `scene` in a fresh slot, with no parent and not yet a root.
    GameObject& NewObject(std::string name, SceneHandle scene);
    // Frees `object`'s slot and hands the object over (it is freed by whoever takes it).
    std::unique_ptr<GameObject> ReleaseObject(GameObject& object);
    // The live object or component an id names, or null.
    GameObject* ObjectAt(SlotId id) const {
        if (id.index >= objects_.size()) return nullptr;
        const ObjectSlot& slot = objects_[id.index];
        return slot.serial == id.serial ? slot.object.get() : nullptr;
    }
    Component* ComponentAt(SlotId id) const {
        if (id.index >= componentSlots_.size()) return nullptr;
        const ComponentSlot& slot = componentSlots_[id.index];
        return slot.serial == id.serial ? slot.component : nullptr;
    }
    // `object` still holds its own slot (it was not destroyed since).
    bool Holds(const GameObject& object) const { return objects_[object.id_.index].object.get() == &object; }
    bool Holds(const Component& c) const { return componentSlots_[c.id_.index].component == &c; }

    // An id for a component not made yet; Register fills it, ReleaseComponentSlot gives it back.
    SlotId AllocateComponentSlot();
    void ReleaseComponentSlot(SlotId id);
    // Puts `c` in its slot and in the step lists its type asks for.
    void Register(Component& c, SlotId id);
    // Frees `c`'s slot and marks it dead; the lists drop it at the next Compact.
    void Unregister(Component& c);
    // Drops dead components from the lists; false when there was nothing to drop.
    bool Compact();

    std::vector<GameObject*>& roots() { return roots_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    const std::vector<Component*>& components() const { return components_; }
    const std::vector<Component*>& updateList() const { return updateList_; }
    const std::vector<Component*>& lateList() const { return lateList_; }
    const std::vector<Component*>& fixedList() const { return fixedList_; }
    size_t liveComponentCount() const { return liveComponents_; }

    // First active object with this tag, depth first in creation order.
    GameObject* FindWithTag(std::string_view tag) const;
    // Frees every object and component without running a step (the run is over).
    void Clear();

private:
    struct ObjectSlot {
        uint32_t serial = 0;
        std::unique_ptr<GameObject> object;
    };
    struct ComponentSlot {
        uint32_t serial = 0;
        Component* component = nullptr;
    };

    World& world_;
    std::vector<ObjectSlot> objects_;
    std::vector<uint32_t> freeObjectSlots_;
    std::vector<ComponentSlot> componentSlots_;
    std::vector<uint32_t> freeComponentSlots_;
    std::vector<Component*> components_;  // creation order; null entries are compacted at frame end
    std::vector<Component*> updateList_, lateList_, fixedList_;
    size_t liveComponents_ = 0;
    bool listsDirty_ = false;
    std::vector<GameObject*> roots_;  // root objects in creation order, every scene
};

}  // namespace engine
