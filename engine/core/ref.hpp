#pragma once
// Weak, generation-checked handles to scene objects and components.
//
// A Ref never owns: it names a slot of the current world's object or component table and the
// serial the occupant had when the Ref was made. Serials are unique for the whole process, so a
// Ref to something destroyed, or to an object of an earlier world, reads as absent instead of
// dangling. Copying a hierarchy (Instantiate) redirects Refs that point inside the copied
// hierarchy to the copy: that happens automatically for every Ref member of a copied component,
// including Refs inside standard containers.
#include <cstdint>
#include <type_traits>

namespace engine {

class GameObject;
class Component;

// Index and serial of a slot in the world's tables. Serial 0 is the null handle.
struct SlotId {
    uint32_t index = 0;
    uint32_t serial = 0;
    constexpr bool operator==(const SlotId&) const = default;
};

namespace detail {
// Looks up the live occupant of a slot in the current world; null when absent or destroyed.
GameObject* ResolveObject(SlotId id);
Component* ResolveComponent(SlotId id);
// While a copy is being made, maps ids of the source hierarchy to ids of the copy.
class CopyRemap;
extern thread_local const CopyRemap* activeRemap;
SlotId RemapObject(const CopyRemap& remap, SlotId id);
SlotId RemapComponent(const CopyRemap& remap, SlotId id);
SlotId IdOf(const GameObject& object);
SlotId IdOf(const Component& component);
}  // namespace detail

template <typename T>
class Ref {
    static constexpr bool kIsObject = std::is_base_of_v<GameObject, T>;

public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Handle to a live object or component (null pointer gives the null handle).
    Ref(T* target) : id_(target ? detail::IdOf(*target) : SlotId{}) {}
    Ref(T& target) : id_(detail::IdOf(target)) {}
    // Converts a handle of a derived component type.
    template <typename U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ref(const Ref<U>& other) : Ref(other.Get()) {}

    Ref(const Ref& other) : id_(other.id_) { Redirect(); }
    Ref& operator=(const Ref& other) {
        id_ = other.id_;
        Redirect();
        return *this;
    }

    // The target, or null when it was never set, has been destroyed, or belongs to another world.
    T* Get() const {
        if (id_.serial == 0) return nullptr;
        if constexpr (kIsObject) {
            return static_cast<T*>(detail::ResolveObject(id_));
        } else {
            return static_cast<T*>(detail::ResolveComponent(id_));
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return id_ == other.id_; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    SlotId Id() const { return id_; }
    void Reset() { id_ = {}; }

private:
    void Redirect() {
        if (detail::activeRemap && id_.serial != 0) {
            if constexpr (kIsObject) {
                id_ = detail::RemapObject(*detail::activeRemap, id_);
            } else {
                id_ = detail::RemapComponent(*detail::activeRemap, id_);
            }
        }
    }
    SlotId id_;
};

}  // namespace engine
