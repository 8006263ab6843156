/*
 * Keeps a process-wide list of bodies and moves them once per fixed step. Awake enters a body in
 * the list and, for the first body of a world, registers the system that calls StepBodies, which
 * then calls Integrate on the active ones. Pushes made between steps either change the velocity at
 * once or gather in force_ and torque_ until Integrate uses and clears them.
 */
#include "engine/physics/rigidbody.hpp"

#include <algorithm>
#include <numbers>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/math/quaternion.hpp"

namespace engine {

Vector3 Physics::gravity{0, -9.81f, 0};

namespace {
struct Bodies {
    std::vector<Ref<Rigidbody>> list;
    // An object of the world whose fixed step integrates the bodies; absent means the current
    // world has no stepper yet (Refs of an earlier world read as absent).
    Ref<GameObject> stepperOf;
};
Bodies& State() {
    static Bodies bodies;
    return bodies;
}
}  // namespace

void Rigidbody::Awake() {
    Bodies& b = State();
    b.list.push_back(Ref<Rigidbody>(this));
    // The stepper is still there, so this world already has its system; a second one would
    // integrate the bodies twice per step.
    if (b.stepperOf) return;
    World& world = World::Current();
    b.stepperOf = Ref<GameObject>(world.CreateTemplateObject("PhysicsStepper"));
    // The list outlives a world, so entries left by an earlier one are dropped here.
    b.list.erase(std::remove_if(b.list.begin(), b.list.end(), [](const Ref<Rigidbody>& r) { return !r; }),
                 b.list.end());
    world.AddSystem(SystemPhase::Fixed, [] { Physics::StepBodies(); });
}

void Physics::StepBodies() {
    Bodies& s = State();
    float dt = Time::fixedDeltaTime();
    bool dead = false;
    for (const Ref<Rigidbody>& r : s.list) {
        Rigidbody* body = r.Get();
        if (!body) {
            // Erasing inside the loop would invalidate its iterators, so dead entries are just
            // noted and removed afterwards.
            dead = true;
            continue;
        }
        if (body->isActiveAndEnabled()) body->Integrate(dt, gravity);
    }
    if (dead) std::erase_if(s.list, [](const Ref<Rigidbody>& r) { return !r; });
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic) return;
    // The floor keeps a zero or negative mass from dividing by zero or reversing the push.
    float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            // Stored as acceleration, not force: 10 on a mass of 2 adds 5, and Integrate
            // multiplies by dt later.
            force_ += force / m;
            break;
        case ForceMode::Acceleration:
            force_ += force;
            break;
        case ForceMode::Impulse:
            velocity += force / m;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    AddForce(gameObject().TransformDirection(force), mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic) return;
    float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            torque_ += torque / m;
            break;
        case ForceMode::Acceleration:
            torque_ += torque;
            break;
        case ForceMode::Impulse:
            angularVelocity += torque / m;
            break;
        case ForceMode::VelocityChange:
            angularVelocity += torque;
            break;
    }
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    AddTorque(gameObject().TransformDirection(torque), mode);
}

void Rigidbody::Integrate(float dt, Vector3 g) {
    if (isKinematic) {
        // Drops what was gathered before the body became kinematic, so it does not fire when the
        // body is freed again.
        force_ = torque_ = {};
        return;
    }
    // Velocity is updated before position, so the move below already uses the new velocity.
    // Gravity is added undivided because it is an acceleration.
    velocity += (force_ + (useGravity ? g : Vector3{})) * dt;
    angularVelocity += torque_ * dt;
    force_ = torque_ = {};
    // With drag 2 and a step of 0.02 the factor is 0.96. The clamp stops a large drag from
    // reversing the motion.
    velocity *= std::clamp(1 - drag * dt, 0.0f, 1.0f);
    angularVelocity *= std::clamp(1 - angularDrag * dt, 0.0f, 1.0f);

    GameObject& o = gameObject();
    o.SetPosition(o.position() + velocity * dt);
    float spin = angularVelocity.Length();
    if (spin > 1e-9f) {
        float degrees = spin * dt * 180.0f / std::numbers::pi_v<float>;
        // The new turn goes on the left because the spin is about world axes; normalizing keeps
        // rounding from building up over many steps.
        o.SetRotation((Quaternion::AngleAxis(degrees, angularVelocity) * o.rotation()).Normalized());
    }
}

}  // namespace engine
