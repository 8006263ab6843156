#pragma once
// A 3D rigid body: velocity and spin integrated every fixed step, after every FixedUpdate, under
// gravity, drag and the forces added since the last step. No collisions: bodies fly freely.
#include "engine/core/component.hpp"
#include "engine/math/vector.hpp"

namespace engine {

// How an added force or torque changes the motion.
enum class ForceMode {
    Force,           // spread over the next fixed step, divided by the mass (newtons)
    Acceleration,    // spread over the next fixed step, ignoring the mass
    Impulse,         // at once, divided by the mass (newton-seconds)
    VelocityChange,  // at once, ignoring the mass
};

class Rigidbody : public Component {
public:
    // Kilograms (at least 1e-4). The body's rotational inertia is taken as its mass on every axis.
    float mass = 1;
    // Fraction of velocity (and of spin, for angularDrag) lost per second.
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    // A kinematic body is moved only by its transform: forces and gravity do nothing.
    bool isKinematic = false;
    // World units per second, and radians per second about the world axes.
    Vector3 velocity;
    Vector3 angularVelocity;

    // Adds a force in world axes.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Adds a force along the object's own axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Adds a torque about world axes.
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // Adds a torque about the object's own axes.
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

protected:
    void Awake() override;

private:
    friend class Physics;
    void Integrate(float dt, Vector3 gravity);
    Vector3 force_, torque_;  // accumulated per unit mass until the next step
};

class Physics {
public:
    // Acceleration of every body that uses gravity, world units per second² (default (0, -9.81, 0)).
    static Vector3 gravity;

private:
    friend class Rigidbody;
    // Integrates every live, active body over one fixed step.
    static void StepBodies();
};

}  // namespace engine
