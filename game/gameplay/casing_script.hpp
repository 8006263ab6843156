#pragma once
// A physics-driven casing: a random push and spin from its rigid body, a random landing sound and
// a timed return to the pool. Push, spin, sound and return happen on its first activation only.
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace Varnexa {

class CasingScript : public engine::Component {
public:
    // Ranges of the push along the casing's own axes (newtons over one fixed step).
    float minimumXForce = 0, maximumXForce = 0;
    float minimumYForce = 0, maximumYForce = 0;
    float minimumZForce = 0, maximumZForce = 0;
    // Range of each component of the initial torque.
    float minimumRotation = 0, maximumRotation = 0;
    // Seconds from start until the casing returns to the pool.
    float despawnTime = 1;
    // Candidate landing sounds.
    std::vector<engine::AudioClipRef> casingSounds;
    engine::Ref<engine::AudioSource> audioSource;
    // Spin about the casing's own axes, degrees per second.
    float speed = 2500;

    engine::Routine PlaySound();
    engine::Routine RemoveCasing();

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
};

}  // namespace Varnexa
