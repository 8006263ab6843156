/*
 * Drives a casing in two ways at once: Awake gives its rigid body one random push and torque,
 * while FixedUpdate turns the object directly on every fixed step. Start sets a random orientation
 * and launches two independent timers, one for the sound and one for the return to the pool.
 */
#include "game/gameplay/casing_script.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/core/pooling_object.hpp"

namespace Varnexa {

namespace {
// A rotation drawn evenly over all orientations (Shoemake's method).
engine::Quaternion RandomRotation() {
    float u1 = engine::Random::value(), u2 = engine::Random::value(), u3 = engine::Random::value();
    // u1 splits the unit length between the two sine and cosine pairs: a² + b² = (1 - u1) + u1 =
    // 1. With u1 = 0.36, a is 0.8 and b is 0.6, so normalizing only removes rounding error.
    float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    float t2 = 2 * std::numbers::pi_v<float> * u2, t3 = 2 * std::numbers::pi_v<float> * u3;
    return engine::Quaternion{a * std::sin(t2), a * std::cos(t2), b * std::sin(t3), b * std::cos(t3)}
        .Normalized();
}
}  // namespace

void CasingScript::Awake() {
    engine::Rigidbody* body = gameObject().GetComponent<engine::Rigidbody>();
    // A missing body costs only the push: Start and FixedUpdate do not use it, so the casing still
    // spins, sounds and is returned.
    if (!body) {
        engine::Log::Error("Casing '" + gameObject().Path() + "' has no Rigidbody; it gets no push");
        return;
    }
    float tx = engine::Random::Range(minimumRotation, maximumRotation);
    float ty = engine::Random::Range(minimumRotation, maximumRotation);
    float tz = engine::Random::Range(minimumRotation, maximumRotation) * engine::Time::deltaTime();
    body->AddRelativeTorque({tx, ty, tz}, engine::ForceMode::Force);
    float fx = engine::Random::Range(minimumXForce, maximumXForce);
    float fy = engine::Random::Range(minimumYForce, maximumYForce);
    float fz = engine::Random::Range(minimumZForce, maximumZForce);
    body->AddRelativeForce({fx, fy, fz}, engine::ForceMode::Force);
}

void CasingScript::Start() {
    StartCoroutine(RemoveCasing());
    gameObject().SetRotation(RandomRotation());
    StartCoroutine(PlaySound());
}

void CasingScript::FixedUpdate() {
    // At 2500 degrees per second and a fixed step of 0.02 s this is 50 degrees about each axis per
    // step.
    float degrees = speed * engine::Time::fixedDeltaTime();
    engine::GameObject& o = gameObject();
    // About the casing's own axes: +x, then -y.
    o.SetLocalRotation(o.localRotation() * engine::Quaternion::AngleAxis(degrees, {1, 0, 0}));
    // The rotation is read again, so this turn is about the y axis as the x turn has just left it;
    // swapping the two gives a different tumble.
    o.SetLocalRotation(o.localRotation() * engine::Quaternion::AngleAxis(degrees, {0, -1, 0}));
}

engine::Routine CasingScript::PlaySound() {
    // The sound is timed rather than triggered by a contact, so it plays after this delay wherever
    // the casing is.
    co_await engine::WaitForSeconds(engine::Random::Range(0.25f, 0.85f));
    if (casingSounds.empty()) {
        engine::Log::Warning("Casing '" + gameObject().Path() + "' has no casing sounds");
        co_return;
    }
    engine::AudioSource* source = audioSource.Get();
    if (!source) {
        engine::Log::Warning("Casing '" + gameObject().Path() + "' has no audio source");
        co_return;
    }
    source->clip = casingSounds[engine::Random::Range(0, static_cast<int>(casingSounds.size()))];
    source->Play();
}

engine::Routine CasingScript::RemoveCasing() {
    co_await engine::WaitForSeconds(despawnTime);
    if (auto* pool = Base::DesignPattern::PoolingObject::Instance()) pool->OnAddPooling(gameObject());
}

}  // namespace Varnexa
