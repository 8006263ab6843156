#pragma once
// Components: behaviour attached to a scene object, called by the frame loop.
//
// Lifecycle, in the order the engine calls it (each step overridable, each default empty):
//   Awake       once: when added to an object active in the hierarchy, else at its first activation
//   OnEnable    each time the component becomes enabled while its object is active
//   Start       once, before its first Update (on the frame after it was first enabled)
//   FixedUpdate every fixed step (fixed interval of scaled time)
//   Update      every frame
//   LateUpdate  every frame, after every Update of that frame
//   OnDisable   on deactivation or disabling, and before destruction
//   OnDestroy   when destroyed (only if Awake ran)
// Components of a world are stepped in creation order. An exception thrown from a step is logged at
// error level and the frame goes on.
//
// Fields that refer to other objects or components are held as Ref<T>, never as raw pointers:
// Refs read as absent once their target is destroyed, and are redirected when a hierarchy is copied.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component_type.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace engine {

class GameObject;
class TraceLine;
class World;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    // Copies carry the author-set state (enabled flag and the derived class's fields) but none of
    // the engine's bookkeeping: a copy is a fresh component until it is attached.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    // Enabled flag of the component itself.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy: the component is being stepped.
    bool isActiveAndEnabled() const;

    // --- routines (see routine.hpp) ---
    // Starts `routine` on this component: it runs at once up to its first wait, then is resumed
    // by the frame loop. Refused with a warning when the object is inactive (returns the null handle).
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // --- scheduled calls ---
    // Calls `call` after `seconds` of scaled game time, under `name` (for cancelling).
    void Invoke(std::string_view name, float seconds, std::function<void()> call);
    bool IsInvoking(std::string_view name) const;
    void CancelInvoke(std::string_view name);
    // Cancels every pending scheduled call of this component.
    void CancelInvoke();

    // This component as a T (its own type or one it derives from), or null. Cheap enough for
    // every frame: see component_type.hpp.
    template <typename T>
    T* As() {
        return detail::CastComponent<T>(this, typeId_);
    }
    template <typename T>
    const T* As() const {
        return detail::CastComponent<const T>(const_cast<Component*>(this), typeId_);
    }

    // The simple name of the concrete type ("GameMgr"), for messages.
    std::string TypeName() const;

    // Adds this component's visible state (text, sprite, alpha...) to a `dump` trace line.
    virtual void Describe(TraceLine& line) const;
    // The screen point (pixels, origin bottom left) a script aims at for this object, when known.
    virtual bool TryGetScreenPoint(float& x, float& y) const;

protected:
    // On an object yet (a component being constructed or copied is not).
    bool attached() const { return owner_ != nullptr; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focus*/) {}
    virtual void OnApplicationQuit() {}

private:
    // The world's parts step components through these fields.
    friend class World;
    friend class GameObject;
    friend class ObjectRegistry;
    friend class ComponentLifecycle;
    friend class ObjectCopier;
    friend class RoutineRunner;
    friend class AppEvents;
    friend SlotId detail::IdOf(const Component&);

    GameObject* owner_ = nullptr;
    SlotId id_;
    Component* (*clone_)(const Component&) = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableApplied_ = false;  // OnEnable ran and OnDisable has not since
    bool destroyQueued_ = false;
    bool pendingStart_ = false;
    uint8_t steps_ = 0;          // which of Update/LateUpdate/FixedUpdate the type overrides
    uint32_t routineCount_ = 0;  // running routines, so deactivation skips the search when zero
    uint32_t typeId_ = 0;        // the exact type's id (component_type.hpp), set when attached
};

}  // namespace engine
