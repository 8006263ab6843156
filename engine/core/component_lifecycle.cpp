/*
 * Drives components through waking, enabling, starting, disabling and destruction. Activation
 * walks a subtree and queues first-time components for RunStarts; destruction is queued and
 * carried out by FlushDestroyed. Flags on the component record which steps it has had, and they
 * change before the matching callback, so a callback that re-enters these methods doesn't run a
 * step twice. Destroyed objects and components move to the graves, which own them until
 * ClearGraves, so raw pointers in the queues stay readable during a flush.
 */
#include "engine/core/component_lifecycle.hpp"

#include <algorithm>

#include "engine/core/guarded_step.hpp"
#include "engine/core/object_registry.hpp"
#include "engine/core/routine_runner.hpp"

namespace engine {

void ComponentLifecycle::AwakeAndEnable(Component& c) {
    if (c.destroyQueued_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        GuardStep(c, "Awake", [&] { c.Awake(); });
    }
    // Asked again after Awake, which may have disabled the component or deactivated its object.
    if (c.enabled_ && !c.enableApplied_ && !c.destroyQueued_ && c.owner_->activeInHierarchy_) {
        c.enableApplied_ = true;
        GuardStep(c, "OnEnable", [&] { c.OnEnable(); });
        // A component switched off and on before its Start is still queued, so the pendingStart_
        // flag keeps it from entering the list twice.
        if (!c.started_ && !c.pendingStart_) {
            c.pendingStart_ = true;
            pendingStart_.push_back(&c);
        }
    }
}

void ComponentLifecycle::Disable(Component& c) {
    if (!c.enableApplied_) return;
    c.enableApplied_ = false;
    GuardStep(c, "OnDisable", [&] { c.OnDisable(); });
}

void ComponentLifecycle::ActivateTree(GameObject& object) {
    // Set before the walk because AwakeAndEnable enables nothing on an inactive object. Both loops
    // also watch the flag, so a callback that deactivates this object ends the walk.
    object.activeInHierarchy_ = true;
    // Index loops: a step may add components or children while we walk.
    for (size_t i = 0; i < object.components_.size() && object.activeInHierarchy_; ++i) {
        AwakeAndEnable(*object.components_[i]);
    }
    for (size_t i = 0; i < object.children_.size() && object.activeInHierarchy_; ++i) {
        GameObject& child = *object.children_[i];
        // A child that an earlier callback already activated is skipped.
        if (child.activeSelf_ && !child.activeInHierarchy_) ActivateTree(child);
    }
}

void ComponentLifecycle::DeactivateTree(GameObject& object) {
    object.activeInHierarchy_ = false;
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        Disable(c);
        // Stopped even if Disable did nothing, so routines of a disabled component end with the
        // object's activity too.
        routines_.StopAll(c);
    }
    for (size_t i = 0; i < object.children_.size(); ++i) {
        GameObject& child = *object.children_[i];
        if (child.activeInHierarchy_) DeactivateTree(child);
    }
}

void ComponentLifecycle::QueueDestroy(GameObject& object) {
    if (object.destroyQueued_) return;
    object.destroyQueued_ = true;
    destroyQueue_.push_back(&object);
}

void ComponentLifecycle::QueueDestroy(Component& component) {
    if (component.destroyQueued_) return;
    componentDestroyQueue_.push_back(&component);
}

void ComponentLifecycle::DestroyNow(GameObject& object) {
    if (object.activeInHierarchy_) DeactivateTree(object);
    // Children first, so a parent's OnDestroy still sees a consistent subtree above it.
    while (!object.children_.empty()) DestroyNow(*object.children_.back());
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyQueued_ && !objects_.Holds(c)) continue;
        routines_.StopAll(c);
        c.CancelInvoke();
        if (c.awoken_) GuardStep(c, "OnDestroy", [&] { c.OnDestroy(); });
        objects_.Unregister(c);
    }
    if (object.parent_) {
        std::erase(object.parent_->children_, &object);
        object.parent_->ChildLayoutChanged();
        object.parent_ = nullptr;
    } else {
        std::erase(objects_.roots(), &object);
    }
    object.destroyQueued_ = true;
    // Ownership passes to the graves, so the object and its components stay in memory until
    // ClearGraves.
    objectGraves_.push_back(objects_.ReleaseObject(object));
}

void ComponentLifecycle::DestroyComponentNow(Component& c) {
    if (!objects_.Holds(c)) return;
    Disable(c);
    routines_.StopAll(c);
    c.CancelInvoke();
    if (c.awoken_) GuardStep(c, "OnDestroy", [&] { c.OnDestroy(); });
    objects_.Unregister(c);
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        // Moved out before the erase, which would otherwise free the component while its owner_ is
        // still needed below.
        componentGraves_.push_back(std::move(*it));
        list.erase(it);
        if (c.owner_->parent_) c.owner_->parent_->ChildLayoutChanged();
    }
}

void ComponentLifecycle::RunStarts() {
    if (pendingStart_.empty()) return;
    // Swapped, not moved: both lists keep their capacity, so a component waiting to be enabled
    // costs no allocation per frame. Start may add components to pendingStart_ meanwhile.
    starting_.clear();
    starting_.swap(pendingStart_);
    for (Component* c : starting_) {
        if (c->destroyQueued_) continue;
        if (!c->enableApplied_) {
            // Its pendingStart_ flag stays true, so enabling it again doesn't add a second entry.
            pendingStart_.push_back(c);  // starts once it is enabled again
            continue;
        }
        c->pendingStart_ = false;
        c->started_ = true;
        GuardStep(*c, "Start", [&] { c->Start(); });
    }
}

void ComponentLifecycle::FlushDestroyed() {
    // The size is read on each pass, so components queued by an OnDestroy in this loop go in the
    // same flush.
    for (size_t i = 0; i < componentDestroyQueue_.size(); ++i) {
        Component* c = componentDestroyQueue_[i];
        if (objects_.Holds(*c)) DestroyComponentNow(*c);
    }
    componentDestroyQueue_.clear();
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        GameObject* o = destroyQueue_[i];
        // A child queued along with its parent may already be gone by its turn; Holds then skips
        // it.
        if (objects_.Holds(*o)) DestroyNow(*o);
    }
    destroyQueue_.clear();
    if (objects_.Compact()) {
        // Must come before ClearGraves, because the test reads destroyQueued_ through pointers to
        // components that may be in the graves.
        std::erase_if(pendingStart_, [](Component* c) { return c == nullptr || c->destroyQueued_; });
    }
    routines_.FreeStopped();
    ClearGraves();
}

void ComponentLifecycle::ClearGraves() {
    objectGraves_.clear();
    componentGraves_.clear();
}

}  // namespace engine
