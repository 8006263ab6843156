#pragma once
// 2D colliders for point queries (touch targets on scene objects). Shapes live in the object's
// local x-y plane, so the object's position, rotation about z and scale move and stretch them.
#include "engine/core/component.hpp"
#include "engine/math/vector.hpp"

namespace engine {

class Collider2D : public Component {
public:
    // Centre of the shape in the object's local space.
    Vector2 offset;

    // True when the world point `point` (x, y; z ignored) lies inside or on the shape.
    bool OverlapPoint(Vector2 point) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Inside test in local space, the offset already removed.
    virtual bool ContainsLocal(Vector2 local) const = 0;
};

class BoxCollider2D : public Collider2D {
public:
    // Full width and height in local units.
    Vector2 size{1, 1};

protected:
    bool ContainsLocal(Vector2 local) const override;
};

class CircleCollider2D : public Collider2D {
public:
    // Radius in local units.
    float radius = 0.5f;

protected:
    bool ContainsLocal(Vector2 local) const override;
};

class Physics2D {
public:
    // The enabled collider on an active object containing the world point (a zero-length ray
    // cast from it); when several do, the one enabled earliest. Null when none does.
    static Collider2D* OverlapPoint(Vector2 point);
};

}  // namespace engine
