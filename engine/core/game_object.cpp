/*
 * Keeps the object tree and each object's place, activity and transform in it. Only local poses
 * are stored; world poses are worked out by walking the parent_ chain, so moving a parent needs no
 * update of its children. Siblings are listed in the parent's children_, or in the registry's
 * roots for an object without a parent, and both sides of that link change together. Changes of
 * activity are handed to the world's lifecycle, which runs the component callbacks.
 */
#include "engine/core/game_object.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/world.hpp"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

// Recomputes the flag without running lifecycle steps. It reads the parent's flag, so a parent
// must be refreshed before its children.
void GameObject::RefreshActivity() {
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_ != kTemplateScene;
    activeInHierarchy_ = activeSelf_ && parentActive;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Counted even when the hierarchy's activity stays the same, because a layout reads the
    // child's own flag.
    if (parent_) parent_->ChildLayoutChanged();
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_ != kTemplateScene;
    bool now = active && parentActive && !destroyQueued_;
    // Under an inactive parent the own flag is stored but no callback runs.
    if (now == activeInHierarchy_) return;
    if (now) {
        world_->lifecycle_.ActivateTree(*this);
    } else {
        world_->lifecycle_.DeactivateTree(*this);
    }
}

Component& GameObject::Attach(std::unique_ptr<Component> component, uint32_t typeId, uint8_t steps,
                              Component* (*clone)(const Component&)) {
    Component& c = *component;
    c.owner_ = this;
    c.typeId_ = typeId;
    c.steps_ = steps;
    c.clone_ = clone;
    SlotId id = world_->objects_.AllocateComponentSlot();
    components_.push_back(std::move(component));
    if (parent_) parent_->ChildLayoutChanged();
    world_->objects_.Register(c, id);
    // Comes last, so Awake finds the component listed, registered and with its owner set. The
    // reference survives additions made by Awake, since the list holds pointers.
    if (activeInHierarchy_) world_->lifecycle_.AwakeAndEnable(c);
    return c;
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (GameObject* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Empty parts are skipped, so "/Panel//Button" finds the same object as "Panel/Button",
        // and an empty path gives this object.
        if (!part.empty()) at = at->FindChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (GameObject* p = parent; p; p = p->parent_) {
        if (p == this) return;  // would make a cycle
    }
    // Read before relinking, because these getters walk the old parent chain.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    bool wasActive = activeInHierarchy_;
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_->ChildLayoutChanged();
    } else {
        std::erase(world_->objects_.roots(), this);
    }
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        parent->ChildLayoutChanged();
        if (parent->scene_ != scene_) {
            // The whole subtree takes the new parent's scene; the lambda receives itself as an
            // argument in order to recurse.
            auto move = [&](auto& self, GameObject& o) -> void {
                o.scene_ = parent->scene_;
                for (GameObject* child : o.children_) self(self, *child);
            };
            move(move, *this);
        }
    } else {
        world_->objects_.roots().push_back(this);
        if (scene_ == kTemplateScene) {
            // A template child moved out stays a template; nothing to do.
        }
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::One();
        // A world scale of 6 under a parent scale of 2 becomes a local 3. An axis the parent
        // flattens to 0 gets 0 instead of a division by zero.
        localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_ != kTemplateScene;
    bool now = activeSelf_ && parentActive && !destroyQueued_;
    // Callbacks run only if activity differs from before the move; going from one active parent to
    // another runs none.
    if (now && !wasActive) world_->lifecycle_.ActivateTree(*this);
    if (!now && wasActive) world_->lifecycle_.DeactivateTree(*this);
}

int GameObject::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->objects_.roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_->objects_.roots();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts positions after removal: moving A to 1 in A, B, C gives B, A, C. Clamping
    // lets SetAsLastSibling pass the largest int.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    if (parent_) parent_->ChildLayoutChanged();
}

void GameObject::SetAsLastSibling() {
    SetSiblingIndex(std::numeric_limits<int>::max());
}

std::string GameObject::Path() const {
    std::string path;
    for (const GameObject* o = this; o; o = o->parent_) path.insert(0, "/" + o->name_);
    return path;
}

Vector3 GameObject::lossyScale() const {
    Vector3 s = localScale_;
    for (const GameObject* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

Quaternion GameObject::rotation() const {
    Quaternion q = localRotation_;
    // The parent's rotation goes on the left, so the child's own rotation applies first.
    for (const GameObject* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

Vector3 GameObject::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    for (const GameObject* o = this; o; o = o->parent_) {
        // Scale, then rotate, then move, one level at a time up to the root. Unrotated, x = 1 with
        // scale 2 and position 3 gives 5.
        p = o->localRotation_ * Vector3::Scale(p, o->localScale_) + o->localPosition_;
    }
    return p;
}

Vector3 GameObject::InverseTransformPoint(Vector3 world) const {
    // Undoes the ancestors first, from the root down, then this object's steps in reverse: 5 minus
    // 3 is 2, divided by 2 is 1. A zero scale can't be undone, so that axis yields 0.
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = localRotation_.Inverse() * (p - localPosition_);
    return {localScale_.x != 0 ? p.x / localScale_.x : 0, localScale_.y != 0 ? p.y / localScale_.y : 0,
            localScale_.z != 0 ? p.z / localScale_.z : 0};
}

Vector3 GameObject::position() const {
    // The local position is already in the parent's space, so this object's own rotation and scale
    // play no part.
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void GameObject::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void GameObject::SetRotation(Quaternion world) {
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world;
}

}  // namespace engine
