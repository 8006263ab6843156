#include "engine/render/camera.hpp"

#include <string_view>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {
constexpr std::string_view kMainTag = "MainCamera";

// The run's cameras, so that finding the main one (several times a frame) does not walk the
// whole hierarchy, which grows with every row of a long list.
struct Cameras {
    std::vector<Ref<Camera>> all;  // destroyed ones are dropped when next looked through
};

// An active, enabled camera on a tagged object that is not being destroyed with its ancestors.
bool IsMain(const Camera& camera) {
    if (!camera.isActiveAndEnabled() || camera.gameObject().tag() != kMainTag) return false;
    for (const GameObject* o = &camera.gameObject(); o; o = o->parent()) {
        if (o->destroying()) return false;
    }
    return true;
}

// The first main camera in hierarchy order (parents before children), for when there are several.
Camera* FirstInHierarchy(const World& world) {
    Camera* found = nullptr;
    auto visit = [&](auto& self, const GameObject& o) -> void {
        if (found || !o.activeInHierarchy() || o.destroying()) return;
        if (o.tag() == kMainTag) {
            if (auto* camera = o.GetComponent<Camera>(); camera && IsMain(*camera)) found = camera;
        }
        for (const GameObject* child : o.children()) self(self, *child);
    };
    world.ForEachRootObject([&](const GameObject& root) { visit(visit, root); });
    return found;
}
}  // namespace

void Camera::Awake() {
    gameObject().world().context().Get<Cameras>().all.emplace_back(this);
}

Camera* Camera::main() {
    if (!World::HasCurrent()) return nullptr;
    World& world = World::Current();
    auto& all = world.context().Get<Cameras>().all;
    std::erase_if(all, [](const Ref<Camera>& c) { return !c.Get(); });
    Camera* main = nullptr;
    for (const Ref<Camera>& c : all) {
        if (!IsMain(*c.Get())) continue;
        if (main) return FirstInHierarchy(world);
        main = c.Get();
    }
    return main;
}

float Camera::aspect() {
    int w = Screen::width(), h = Screen::height();
    return w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float nx = w > 0 ? screen.x / w * 2 - 1 : 0;
    float ny = h > 0 ? screen.y / h * 2 - 1 : 0;
    Vector3 local{nx * orthographicSize * aspect(), ny * orthographicSize, screen.z};
    // The camera looks along its own +z; scale of the camera object does not stretch the view.
    const GameObject& o = gameObject();
    return o.position() + o.rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const GameObject& o = gameObject();
    Vector3 local = o.rotation().Inverse() * (world - o.position());
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float halfW = orthographicSize * aspect(), halfH = orthographicSize;
    float nx = halfW > 0 ? local.x / halfW : 0;
    float ny = halfH > 0 ? local.y / halfH : 0;
    return {(nx + 1) * 0.5f * w, (ny + 1) * 0.5f * h, local.z};
}

}  // namespace engine
