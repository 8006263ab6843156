#pragma once
// Template objects ("prefabs"): scene objects authored in code by the content layer and
// registered by asset path. A template is built once, on first load, outside every scene (it
// runs no lifecycle steps); the app copies it with Instantiate.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
template <typename T>
class Ref;

class Templates {
public:
    // Fills `root` (an inactive-for-lifecycle object named after the last path segment).
    using Builder = std::function<void(GameObject& root)>;

    // Registers (or replaces) the builder of the template at `path` ("\" and "/" are the same).
    static void Register(std::string_view path, Builder build);
    // True when a template is registered at `path`.
    static bool Has(std::string_view path);
    // The template at `path`, built on first use; absent (and an error logged) when none is registered.
    static Ref<GameObject> Load(std::string_view path);
    // Forgets every registration and built template of this run.
    static void Clear();
};

}  // namespace engine
