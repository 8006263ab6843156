#include "game/gameplay/bullet_effect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/math/quaternion.hpp"
#include "game/design_pattern/pooling_object.hpp"

namespace Varnexa {

engine::Routine BulletEffect::OnEffect(engine::Vector3 direction, float scale) {
    float spin = direction.y > 0 ? engine::Random::Range(_MinRotate, _MaxRotate)
                                 : engine::Random::Range(-_MaxRotate, -_MinRotate);
    float theta = 0;
    float lengths = direction.Length();  // times |+x| = 1
    if (lengths >= 1e-15f) {
        theta = std::acos(std::clamp(direction.x / lengths, -1.0f, 1.0f)) * 57.29578f;
    }
    double start = engine::Time::time();
    engine::GameObject& casing = gameObject();
    engine::Vector3 position = casing.position();
    float speed = direction.Length();
    while (true) {
        float t = static_cast<float>(engine::Time::time() - start);
        // theta stays in degrees on purpose (see the header).
        position.x = scale * (speed * std::sin(theta) * t - 0.5f * _gravityByX * t * t);
        position.y = scale * (speed * std::cos(theta) * t);
        casing.SetPosition(position);
        casing.SetRotation(engine::Quaternion::AngleAxis(spin, {0, 0, 1}) * casing.rotation());
        co_await engine::NextFrame();
        if (casing.position().x < -5) {
            if (auto* pool = Base::DesignPattern::PoolingObject::Instance()) pool->OnAddPooling(casing);
            co_return;
        }
    }
}

}  // namespace Varnexa
