#pragma once
// Scene objects: a name, tag, layer, active flag, a place in a hierarchy, a transform and a list
// of components. Objects are owned by their world; everyone else holds Ref<GameObject>.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector.hpp"

namespace engine {

class World;

// Which scene an object belongs to. Templates live outside every scene and never run lifecycle steps.
using SceneHandle = int32_t;
constexpr SceneHandle kTemplateScene = 0;
constexpr SceneHandle kPersistentScene = 1;  // objects marked to survive scene loads

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // --- identity ---
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    SceneHandle scene() const { return scene_; }
    World& world() const { return *world_; }

    // --- activity ---
    bool activeSelf() const { return activeSelf_; }
    // Active itself, every ancestor active, and in a loaded scene (never true for templates).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Sets the own flag; runs Awake/OnEnable or OnDisable on the subtree whose activity changes.
    void SetActive(bool active);
    // Destroy was called on it: it goes at the end of the frame.
    bool destroying() const { return destroyQueued_; }

    // --- hierarchy ---
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    // First direct child with this name, or null.
    GameObject* FindChild(std::string_view name) const;
    // Descendant by "/"-separated names relative to this object ("Panel/Button"), or null.
    GameObject* Find(std::string_view path) const;
    // Re-parents (null: scene root). With `worldPositionStays` the world pose is kept, else the local one.
    void SetParent(GameObject* parent, bool worldPositionStays = false);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // "/Root/Child/Leaf": names from the root, used in traces and messages.
    std::string Path() const;

    // --- transform (local pose relative to the parent) ---
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q; }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation_ = Quaternion::Euler(degrees); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // Product of the scales down the hierarchy (exact without rotated non-uniform scales).
    Vector3 lossyScale() const;
    // Local point → world point, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // Local direction → world direction (rotation only).
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 right() const { return TransformDirection(Vector3::Right()); }
    Vector3 up() const { return TransformDirection(Vector3::Up()); }
    Vector3 forward() const { return TransformDirection(Vector3::Forward()); }

    // --- components ---
    // Adds a component of type T constructed from `args`; runs its Awake/OnEnable now when the
    // object is active in the hierarchy.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);
    // First component of type T (or derived), or null.
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // --- what a layout of the children reads ---
    // Counts the changes to what a layout of this object's children reads: the children and their
    // order, their active flags, their components and those components' enabled flags, and the
    // fields of their rectangles and size hints. A layout that saw the same count has nothing new
    // to read. Over-counting is harmless (a layout compares what it reads before it lays out again).
    uint32_t childLayoutVersion() const { return childLayoutVersion_; }
    void ChildLayoutChanged() { ++childLayoutVersion_; }

private:
    // The world's parts keep the hierarchy and activity through these fields.
    friend class World;
    friend class ObjectRegistry;
    friend class ComponentLifecycle;
    friend class ObjectCopier;
    friend SlotId detail::IdOf(const GameObject&);
    GameObject(World& world, std::string name);
    Component& Attach(std::unique_ptr<Component> component, uint32_t typeId, uint8_t steps,
                      Component* (*clone)(const Component&));
    void RefreshActivity();

    World* world_;
    SlotId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    SceneHandle scene_ = kTemplateScene;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
    uint32_t childLayoutVersion_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
};

namespace detail {
// Bit flags for the optional steps a component type overrides, found at compile time so the frame
// loop only visits components that have something to do.
constexpr uint8_t kStepUpdate = 1, kStepLateUpdate = 2, kStepFixedUpdate = 4;

template <typename T>
struct StepProbe : T {
    using T::FixedUpdate;
    using T::LateUpdate;
    using T::Update;
};

template <typename T>
constexpr uint8_t StepsOf() {
    uint8_t steps = 0;
    if (!std::is_same_v<decltype(&StepProbe<T>::Update), void (Component::*)()>) steps |= kStepUpdate;
    if (!std::is_same_v<decltype(&StepProbe<T>::LateUpdate), void (Component::*)()>) steps |= kStepLateUpdate;
    if (!std::is_same_v<decltype(&StepProbe<T>::FixedUpdate), void (Component::*)()>)
        steps |= kStepFixedUpdate;
    return steps;
}

template <typename T>
Component* CloneComponent(const Component& source) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return new T(static_cast<const T&>(source));
    } else {
        return nullptr;
    }
}
}  // namespace detail

template <typename T, typename... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component), detail::ComponentTypeId<T>(), detail::StepsOf<T>(),
           &detail::CloneComponent<T>);
    return ref;
}

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroyQueued_) continue;
        if (auto* t = c->template As<T>()) return t;
    }
    return nullptr;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && scene_ != kTemplateScene) return nullptr;
    if (!includeInactive && !activeSelf_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : children_) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    auto visit = [&](auto& self, const GameObject& o) -> void {
        if (!includeInactive && !o.activeSelf_) return;
        for (const auto& c : o.components_) {
            if (c->destroyQueued_) continue;
            if (auto* t = c->template As<T>()) found.push_back(t);
        }
        for (GameObject* child : o.children_) self(self, *child);
    };
    visit(visit, *this);
    return found;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace engine
