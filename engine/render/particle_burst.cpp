/*
 * Emits a burst of particles in Play and moves them in Update until they outlive their lifetimes.
 * Play reads the object's position and scale once, so particles already emitted do not follow
 * later changes to either. An empty list means nothing is playing, and Update then returns at
 * once.
 */
#include "engine/render/particle_burst.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/trace/trace.hpp"

namespace engine {

void ParticleBurst::Awake() {
    // Bursts reuse this storage, so a pooled effect allocates only the first time.
    live_.reserve(static_cast<size_t>(std::max(count, 0)));
}

void ParticleBurst::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleBurst::Play() {
    live_.clear();
    Vector3 origin = gameObject().position();
    // A burst on an enlarged object sprays as far and as big, in the same time.
    scale_ = gameObject().lossyScale().x;
    // A zero or negative count leaves the list empty. The order of the random draws matters:
    // swapping two of them changes what a given seed produces.
    for (int i = 0; i < count; ++i) {
        Particle p;
        float angle = Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
        float speed = Random::Range(minSpeed, maxSpeed) * scale_;
        p.position = origin;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed, 0};
        // The floor keeps the division by lifetime in ColorOf away from zero.
        p.lifetime = std::max(Random::Range(minLifetime, maxLifetime), 1e-3f);
        p.size = Random::Range(minSize, maxSize) * scale_;
        p.rotation = Random::Range(0.0f, 360.0f);
        live_.push_back(p);
    }
}

void ParticleBurst::Update() {
    if (live_.empty()) return;
    float dt = Time::deltaTime();
    // Clamping at 0 stops a long frame from reversing the velocity: drag 1.5 with dt 0.1 keeps
    // 0.85, with dt 1 it keeps 0.
    float keep = std::clamp(1 - drag * dt, 0.0f, 1.0f);
    for (Particle& p : live_) {
        p.age += dt;
        p.velocity.y -= gravity * scale_ * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
    }
    std::erase_if(live_, [](const Particle& p) { return p.age >= p.lifetime; });
}

Color ParticleBurst::ColorOf(const Particle& p) const {
    return Color::Lerp(startColor, endColor, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

void ParticleBurst::Describe(TraceLine& line) const {
    line.Field("particles", static_cast<int>(live_.size()));
}

}  // namespace engine
