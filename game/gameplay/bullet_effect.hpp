#pragma once
// On casing templates: throws an ejected casing out of the port to the right and up on a tumbling
// ballistic arc; it falls to the floor below the port, clinks, bounces once and goes back to the
// pool.
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/vector.hpp"

namespace Varnexa {

class BulletEffect : public engine::Component {
public:
    // Spin range, degrees per frame.
    float _MaxRotate = 12;
    float _MinRotate = 4;
    // Unused; each flight keeps its own spin.
    float _rotateSpeed = 0;
    // The pull of the fall, toward world -y, units per second² (the name is older than the fall).
    float _gravityByX = 9.81f;
    // How far below the port the floor is, units; the casing lands there.
    float _floorDrop = 2.2f;
    // Share of the landing speed the bounce keeps, upward and forward.
    float _bounce = 0.3f;
    // Clinks, one picked at random when the casing lands; none: it lands silently.
    std::vector<engine::AudioClipRef> _landingSounds;
    // Where the clink plays: the casing's own source, which goes on sounding after it is pooled.
    engine::Ref<engine::AudioSource> _audioSource;

    // The flight routine for `direction` from where the casing is now; the caller starts it on this
    // component. |direction| is the launch speed (units per second); the launch leans further up
    // the larger direction.y is, from 48° to 72° above +x over y in -0.15..0.15. Positive y spins
    // counter-clockwise, otherwise clockwise. `scale` stretches the whole flight (speed, pull and
    // floor alike) about its start, for a casing drawn at that size, so it keeps its shape
    // relative to the weapon.
    engine::Routine OnEffect(engine::Vector3 direction, float scale = 1);
    // Starts OnEffect(direction) on this component.
    void OnSpawn(engine::Vector3 direction) { StartCoroutine(OnEffect(direction)); }

    // Seconds from launch to the end of the bounce for the fastest, steepest launch at `speed`
    // units per second; the pool needs a casing for every shot fired in that time.
    double LongestFlightSeconds(double speed) const;

protected:
    void OnDisable() override { StopAllCoroutines(); }

private:
    void Clink();
};

}  // namespace Varnexa
