#include "engine/render/camera.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"

namespace engine {

Camera* Camera::main() {
    if (!World::HasCurrent()) return nullptr;
    GameObject* tagged = World::Current().FindWithTag("MainCamera");
    if (!tagged) return nullptr;
    Camera* camera = tagged->GetComponent<Camera>();
    return camera && camera->isActiveAndEnabled() ? camera : nullptr;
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
