/*
 * Copies an object tree in passes: the objects, then ids for their components, then the
 * components, and last naming, attaching and activation. The order matters because a component's
 * Refs are redirected while it is cloned, so the ids they may map to must exist by then. The
 * thread-local activeRemap carries the id table to Ref's copy constructor and assignment, which
 * have no parameter for it.
 */
#include "engine/core/object_copier.hpp"

#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/component_lifecycle.hpp"
#include "engine/core/object_registry.hpp"

namespace engine {

namespace detail {

class CopyRemap {
public:
    std::vector<std::pair<SlotId, SlotId>> objects, components;
    // Linear search; an id with no pair comes back unchanged, which is how Refs to things outside
    // the subtree keep their target.
    static SlotId Find(const std::vector<std::pair<SlotId, SlotId>>& table, SlotId id) {
        for (const auto& [from, to] : table) {
            if (from == id) return to;
        }
        return id;
    }
};

// Null outside a copy, which makes Ref copies plain; per thread, so a Ref copied on another thread
// meanwhile is not redirected.
thread_local const CopyRemap* activeRemap = nullptr;

SlotId RemapObject(const CopyRemap& remap, SlotId id) {
    return CopyRemap::Find(remap.objects, id);
}
SlotId RemapComponent(const CopyRemap& remap, SlotId id) {
    return CopyRemap::Find(remap.components, id);
}

}  // namespace detail

GameObject& ObjectCopier::Copy(const GameObject& original, GameObject* parent, SceneHandle scene) {
    detail::CopyRemap remap;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;

    // 1. Mirror the hierarchy, inactive for lifecycle purposes until it is complete.
    auto mirror = [&](auto& self, const GameObject& src, GameObject* dstParent) -> GameObject& {
        GameObject& dst = objects_.NewObject(src.name_, scene);
        dst.tag_ = src.tag_;
        dst.layer_ = src.layer_;
        dst.activeSelf_ = src.activeSelf_;
        dst.localPosition_ = src.localPosition_;
        dst.localRotation_ = src.localRotation_;
        dst.localScale_ = src.localScale_;
        if (dstParent) {
            dst.parent_ = dstParent;
            dstParent->children_.push_back(&dst);
        }
        remap.objects.push_back({src.id_, dst.id_});
        pairs.push_back({&src, &dst});
        for (const GameObject* child : src.children_) self(self, *child, &dst);
        return dst;
    };
    // The root is mirrored without a parent: were `parent` the original itself, attaching now
    // would add the copy to the children about to be walked.
    GameObject& root = mirror(mirror, original, nullptr);

    // 2. Reserve the copies' component ids so Refs can be redirected to components not yet made.
    std::vector<std::pair<const Component*, SlotId>> comps;
    for (auto& [src, dst] : pairs) {
        for (const auto& c : src->components_) {
            // Step 3 must skip the same components, as it takes ids from comps by position: with
            // A, B (queued for destruction) and C, comps holds A and C at 0 and 1.
            if (c->destroyQueued_) continue;
            SlotId id = objects_.AllocateComponentSlot();
            remap.components.push_back({c->id_, id});
            comps.push_back({c.get(), id});
        }
    }

    // 3. Copy the components with every Ref copy redirected through the remap.
    size_t next = 0;
    try {
        detail::activeRemap = &remap;
        for (auto& [src, dst] : pairs) {
            for (const auto& c : src->components_) {
                if (c->destroyQueued_) continue;
                SlotId id = comps[next++].second;
                Component* copy = c->clone_ ? c->clone_(*c) : nullptr;
                if (!copy) {
                    throw std::runtime_error(c->TypeName() + " on '" + src->Path() + "' cannot be copied");
                }
                copy->owner_ = dst;
                copy->clone_ = c->clone_;
                copy->typeId_ = c->typeId_;
                // Must be set before Register, which reads it to choose the step lists.
                copy->steps_ = c->steps_;
                dst->components_.emplace_back(copy);
                objects_.Register(*copy, id);
            }
        }
        detail::activeRemap = nullptr;
    } catch (...) {
        // Cleared before teardown and rethrow, as the pointer must not outlive the local remap.
        detail::activeRemap = nullptr;
        for (; next < comps.size(); ++next) objects_.ReleaseComponentSlot(comps[next].second);
        objects_.roots().push_back(&root);
        lifecycle_.DestroyNow(root);
        throw;
    }

    root.name_ += "(Clone)";
    if (parent) {
        root.parent_ = parent;
        parent->children_.push_back(&root);
        parent->ChildLayoutChanged();
    } else {
        objects_.roots().push_back(&root);
    }
    // 4. Bring it to life: Awake and OnEnable for everything that ends up active.
    bool parentActive = parent ? parent->activeInHierarchy_ : scene != kTemplateScene;
    // Without a parent the scene decides: a root in kTemplateScene is left unactivated even when
    // its activeSelf_ is set.
    if (root.activeSelf_ && parentActive) lifecycle_.ActivateTree(root);
    return root;
}

}  // namespace engine
