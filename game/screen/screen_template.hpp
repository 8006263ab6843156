#pragma once
// What the view and dialog managers share: making a screen from its template, and naming a made
// screen by the index it was made for.
#include <map>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/templates.hpp"
#include "engine/core/world.hpp"

namespace Varnexa {

// A copy of the template `prefab` (loaded from `path` when null) under `parent`, deactivated, and
// its component `T`. Throws std::runtime_error naming `owner` and `path` when there is no template
// or it carries no `T`; the copy is destroyed then, so nothing half-made stays in the scene.
template <typename T>
T& CopyScreenTemplate(engine::World& world, engine::Ref<engine::GameObject> prefab, const std::string& path,
                      engine::GameObject* parent, const char* owner, const char* componentName) {
    if (!prefab) prefab = engine::Templates::Load(path);
    if (!prefab) throw std::runtime_error(std::string(owner) + ": no template at " + path);
    engine::GameObject& copy = world.Instantiate(*prefab, parent);
    copy.SetActive(false);
    T* screen = copy.GetComponent<T>();
    if (!screen) {
        world.Destroy(copy);
        throw std::runtime_error(std::string(owner) + ": template " + path + " has no " + componentName);
    }
    return *screen;
}

// The name of the index `screen` was made for in `made`, else its object's name.
template <typename Index, typename T>
std::string ScreenName(const std::map<Index, engine::Ref<T>>& made, const T& screen) {
    for (const auto& [index, ref] : made) {
        if (ref.Get() == &screen) return std::string(ToString(index));
    }
    return screen.gameObject().name();
}

}  // namespace Varnexa
