#pragma once
// Rotations as unit quaternions. Euler angles are in degrees, applied Z, then X, then Y
// (the usual game-engine order), so a 2D rotation is simply an angle about Z.
#include "engine/math/vector.hpp"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    // Rotation from Euler angles in degrees.
    static Quaternion Euler(Vector3 degrees);
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
    // Rotation of `degrees` about `axis` (need not be unit length).
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Spherical interpolation along the shortest arc; t in [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    // Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const;
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion Normalized() const;

    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const;
    bool operator==(const Quaternion&) const = default;
};

// True when both rotate every vector the same way, within `eps`.
bool NearlyEqual(Quaternion a, Quaternion b, float eps = 1e-4f);

}  // namespace engine
