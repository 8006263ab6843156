#include "engine/physics/collider_2d.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.hpp"

namespace engine {

namespace {
// Enabled colliders in enable order. Refs read as absent once a collider (or its world) is gone,
// so a world torn down without disable steps leaves nothing dangling.
std::vector<Ref<Collider2D>>& Enabled() {
    static std::vector<Ref<Collider2D>> enabled;
    return enabled;
}
}  // namespace

void Collider2D::OnEnable() {
    Enabled().push_back(Ref<Collider2D>(this));
}

void Collider2D::OnDisable() {
    auto& list = Enabled();
    Ref<Collider2D> self(this);
    std::erase_if(list, [&](const Ref<Collider2D>& c) { return c == self || !c; });
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    Vector3 local = gameObject().InverseTransformPoint(Vector3{point.x, point.y, gameObject().position().z});
    return ContainsLocal(local.XY() - offset);
}

bool BoxCollider2D::ContainsLocal(Vector2 local) const {
    return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f;
}

bool CircleCollider2D::ContainsLocal(Vector2 local) const {
    return local.x * local.x + local.y * local.y <= radius * radius;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point) {
    auto& list = Enabled();
    std::erase_if(list, [](const Ref<Collider2D>& c) { return !c; });
    for (const Ref<Collider2D>& c : list) {
        Collider2D* collider = c.Get();
        if (collider->isActiveAndEnabled() && collider->OverlapPoint(point)) return collider;
    }
    return nullptr;
}

}  // namespace engine
