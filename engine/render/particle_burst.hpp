#pragma once
// A particle burst: a one-off spray of particles from its object (explosions, sparks). The
// component moves the particles; the renderer draws `particles()`.
#include <vector>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/component.hpp"
#include "engine/math/color.hpp"
#include "engine/math/vector.hpp"

namespace engine {

class ParticleBurst : public Component {
public:
    struct Particle {
        Vector3 position;  // world units
        Vector3 velocity;  // world units per second
        float age = 0;     // seconds since emission
        float lifetime = 1;
        float size = 0.2f;   // world units, before fading
        float rotation = 0;  // degrees about z
    };

    // Number of particles per burst.
    int count = 24;
    // Initial speed range, world units per second at scale 1; directions spread evenly at random over the
    // full circle in the x-y plane.
    float minSpeed = 2, maxSpeed = 6;
    // Life range of one particle, seconds (scaled game time).
    float minLifetime = 0.5f, maxLifetime = 1.0f;
    // Size range at emission, world units at scale 1.
    float minSize = 0.15f, maxSize = 0.4f;
    // Downward acceleration, world units per second².
    float gravity = 4;
    // Fraction of velocity lost per second (0: none).
    float drag = 1.5f;
    // Colour at emission and at the end of life (opacity fades with it).
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    // Picture of one particle.
    PictureRef sprite;
    // Emits a burst each time the component is enabled.
    bool playOnEnable = true;

    // Replaces any live particles with a fresh burst at the object's world position, its speeds,
    // sizes and pull multiplied by the object's world scale (along x) at that moment. Uses
    // engine::Random, so runs with the same seed burst the same way.
    void Play();
    // Drops every live particle.
    void Clear() { live_.clear(); }
    // True while any particle lives.
    bool isPlaying() const { return !live_.empty(); }
    // The live particles, for drawing.
    const std::vector<Particle>& particles() const { return live_; }
    // Colour of a particle at its age, for drawing.
    Color ColorOf(const Particle& p) const;

    void Describe(TraceLine& line) const override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    std::vector<Particle> live_;
    // The object's world scale when the live burst began.
    float scale_ = 1;
};

}  // namespace engine
