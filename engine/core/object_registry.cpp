/*
 * Stores a world's objects and components in slot vectors whose freed indices are reused, and
 * tells successive occupants of an index apart by serial. Taking a slot issues a new serial and
 * freeing it sets 0, so earlier ids stop matching. Objects are owned by their slots, while
 * components are only pointed to and also sit in walk lists. Unregistering just marks a component;
 * Compact later removes the marked ones from those lists.
 */
#include "engine/core/object_registry.hpp"

#include <algorithm>

namespace engine {

namespace {
uint32_t nextSerial = 1;  // process-wide, so handles from an earlier world never match

uint32_t NewSerial() {
    uint32_t s = nextSerial++;
    // After 4294967295 the counter wraps to 0, which is the null handle's serial, so it restarts
    // at 1.
    if (nextSerial == 0) nextSerial = 1;
    return s;
}

// A free slot's index, or a new slot's at the end.
template <typename Slot>
uint32_t TakeSlot(std::vector<Slot>& slots, std::vector<uint32_t>& free) {
    if (free.empty()) {
        slots.emplace_back();
        return static_cast<uint32_t>(slots.size() - 1);
    }
    uint32_t index = free.back();
    free.pop_back();
    return index;
}
}  // namespace

GameObject& ObjectRegistry::NewObject(std::string name, SceneHandle scene) {
    uint32_t index = TakeSlot(objects_, freeObjectSlots_);
    // Taken after TakeSlot, whose emplace_back may move the vector's elements.
    auto& slot = objects_[index];
    slot.serial = NewSerial();
    slot.object.reset(new GameObject(world_, std::move(name)));
    GameObject& object = *slot.object;
    object.id_ = {index, slot.serial};
    object.scene_ = scene;
    return object;
}

std::unique_ptr<GameObject> ObjectRegistry::ReleaseObject(GameObject& object) {
    auto& slot = objects_[object.id_.index];
    slot.serial = 0;
    freeObjectSlots_.push_back(object.id_.index);
    return std::move(slot.object);
}

SlotId ObjectRegistry::AllocateComponentSlot() {
    uint32_t index = TakeSlot(componentSlots_, freeComponentSlots_);
    componentSlots_[index].serial = NewSerial();
    componentSlots_[index].component = nullptr;
    return {index, componentSlots_[index].serial};
}

void ObjectRegistry::ReleaseComponentSlot(SlotId id) {
    componentSlots_[id.index].serial = 0;
    freeComponentSlots_.push_back(id.index);
}

void ObjectRegistry::Register(Component& c, SlotId id) {
    c.id_ = id;
    componentSlots_[id.index].component = &c;
    components_.push_back(&c);
    if (c.steps_ & detail::kStepUpdate) updateList_.push_back(&c);
    if (c.steps_ & detail::kStepLateUpdate) lateList_.push_back(&c);
    if (c.steps_ & detail::kStepFixedUpdate) fixedList_.push_back(&c);
    ++liveComponents_;
}

void ObjectRegistry::Unregister(Component& c) {
    auto& slot = componentSlots_[c.id_.index];
    // A slot that no longer points to `c` is left alone, since it may already serve another
    // component.
    if (slot.component == &c) {
        slot.serial = 0;
        slot.component = nullptr;
        freeComponentSlots_.push_back(c.id_.index);
    }
    c.destroyQueued_ = true;
    listsDirty_ = true;
    --liveComponents_;
}

bool ObjectRegistry::Compact() {
    if (!listsDirty_) return false;
    // Reads through each non-null pointer, so an unregistered component must stay allocated until
    // this has run.
    auto dead = [](Component* c) { return c == nullptr || c->destroyQueued_; };
    std::erase_if(components_, dead);
    std::erase_if(updateList_, dead);
    std::erase_if(lateList_, dead);
    std::erase_if(fixedList_, dead);
    listsDirty_ = false;
    return true;
}

GameObject* ObjectRegistry::FindWithTag(std::string_view tag) const {
    // Depth first, parents before children; recursion keeps it allocation-free (the main camera is
    // looked up this way every frame).
    auto find = [&](auto& self, GameObject* o) -> GameObject* {
        // An inactive or doomed object hides its whole subtree from the search.
        if (!o->activeInHierarchy_ || o->destroyQueued_) return nullptr;
        if (o->tag_ == tag) return o;
        for (GameObject* child : o->children_) {
            if (GameObject* found = self(self, child)) return found;
        }
        return nullptr;
    };
    for (GameObject* root : roots_) {
        if (GameObject* found = find(find, root)) return found;
    }
    return nullptr;
}

void ObjectRegistry::Clear() {
    // Components go first across all objects, so a component's destructor that reaches another
    // object still finds it allocated.
    for (auto& slot : objects_) {
        if (slot.object) slot.object->components_.clear();
    }
    objects_.clear();
}

}  // namespace engine
