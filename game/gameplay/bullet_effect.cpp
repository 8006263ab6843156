#include "game/gameplay/bullet_effect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/math/quaternion.hpp"
#include "game/core/pooling_object.hpp"

namespace Varnexa {

namespace {

constexpr float kLowestLaunch = 48, kSteepestLaunch = 72;  // degrees above +x
constexpr float kDegrees = 0.017453293f;

// The launch angle for a throw whose vertical component is `y` (the commands pass -0.15..0.15).
float LaunchRadians(float y) {
    float share = std::clamp((y + 0.15f) / 0.3f, 0.0f, 1.0f);
    return (kLowestLaunch + share * (kSteepestLaunch - kLowestLaunch)) * kDegrees;
}

// Seconds until a body thrown up at `up` falls `drop` below its start under `g`.
double TimeToFall(double up, double drop, double g) {
    return (up + std::sqrt(up * up + 2 * g * drop)) / g;
}

}  // namespace

double BulletEffect::LongestFlightSeconds(double speed) const {
    double g = _gravityByX;
    if (!(g > 0)) return 0;
    double up = speed * std::sin(kSteepestLaunch * kDegrees);
    double fall = TimeToFall(up, _floorDrop, g);
    double landing = std::sqrt(up * up + 2 * g * _floorDrop);
    return fall + 2 * _bounce * landing / g;
}

void BulletEffect::Clink() {
    if (_landingSounds.empty()) return;
    engine::AudioSource* source = _audioSource.Get();
    if (!source) return;
    const auto& clip = _landingSounds[engine::Random::Range(0, static_cast<int>(_landingSounds.size()))];
    source->PlayOneShot(clip, 1.0f);
}

engine::Routine BulletEffect::OnEffect(engine::Vector3 direction, float scale) {
    float spin = direction.y > 0 ? engine::Random::Range(_MinRotate, _MaxRotate)
                                 : engine::Random::Range(-_MaxRotate, -_MinRotate);
    float speed = direction.Length();
    float angle = LaunchRadians(direction.y);
    engine::GameObject& casing = gameObject();
    const engine::Vector3 port = casing.position();
    // The flight in units of the unscaled arc, relative to the port: out to the right and up,
    // down to the floor, then one low bounce forward.
    float vx = speed * std::cos(angle), vy = speed * std::sin(angle);
    float g = std::max(_gravityByX, 0.01f);
    float x0 = 0, y0 = 0;
    double start = engine::Time::time();
    bool bounced = false;
    while (true) {
        float t = static_cast<float>(engine::Time::time() - start);
        float x = x0 + vx * t, y = y0 + vy * t - 0.5f * g * t * t;
        if (y <= -_floorDrop) {
            if (bounced) {
                if (auto* pool = Base::DesignPattern::PoolingObject::Instance()) pool->OnAddPooling(casing);
                co_return;
            }
            // It lands where the arc crosses the floor, and leaves it with a share of its speed.
            float fall = static_cast<float>(TimeToFall(vy, _floorDrop, g));
            float landing = vy - g * fall;
            x0 += vx * fall;
            y0 = -_floorDrop;
            vx *= _bounce;
            vy = -landing * _bounce;
            start += fall;
            spin *= -0.5f;
            bounced = true;
            x = x0;
            y = y0;
            Clink();
        }
        casing.SetPosition({port.x + scale * x, port.y + scale * y, port.z});
        casing.SetRotation(engine::Quaternion::AngleAxis(spin, {0, 0, 1}) * casing.rotation());
        co_await engine::NextFrame();
    }
}

}  // namespace Varnexa
