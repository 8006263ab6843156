#pragma once
// Deep copies of an object and its subtree with their components (World::Instantiate). Refs that
// point inside the copied subtree are redirected to the copy; others stay. A copy that fails
// midway is taken apart again and the error passed on.
#include "engine/core/game_object.hpp"

namespace engine {

class ObjectRegistry;
class ComponentLifecycle;

class ObjectCopier {
public:
    ObjectCopier(ObjectRegistry& objects, ComponentLifecycle& lifecycle)
        : objects_(objects), lifecycle_(lifecycle) {}

    // The copy of `original`, named "<name>(Clone)", under `parent` or a root of `scene`; when it
    // ends up active, its Awake and OnEnable steps have run. Throws when a component cannot be
    // copied.
    GameObject& Copy(const GameObject& original, GameObject* parent, SceneHandle scene);

private:
    ObjectRegistry& objects_;
    ComponentLifecycle& lifecycle_;
};

}  // namespace engine
