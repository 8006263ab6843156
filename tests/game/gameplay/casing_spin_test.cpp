// Which way casings spin: a flying casing turns about the screen's normal toward the side it was
// thrown (counter-clockwise when thrown upward), and a falling casing tumbles about its own +x,
// then -y; and a flight thrown at a larger size keeps its shape.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/gameplay/bullet_effect.hpp"
#include "game/gameplay/casing_script.hpp"

namespace Varnexa {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Signed degrees of a rotation about +z (the rotation must be about z only).
float DegreesAboutZ(const engine::Quaternion& q) {
    return 2 * std::atan2(q.z, q.w) * 57.29578f;
}

TEST(CasingSpin, AFlyingCasingTurnsTowardTheSideItWasThrown) {
    struct Case {
        float up;  // the throw's vertical component
        float sign;
    } cases[] = {{0.15f, +1}, {0.01f, +1}, {-0.01f, -1}, {-0.15f, -1}, {0.0f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("thrown with y = " + std::to_string(c.up));
        engine::World world(engine::RunSetup().WithSeed(3));
        engine::GameObject& casing = world.CreateObject("Casing");
        BulletEffect& flight = casing.AddComponent<BulletEffect>();
        flight.StartCoroutine(flight.OnEffect({5, c.up, 0}));
        // The first step turns the casing at once, then once a frame by the same angle.
        float step = DegreesAboutZ(casing.rotation());
        EXPECT_GE(step * c.sign, flight._MinRotate);
        EXPECT_LE(step * c.sign, flight._MaxRotate);
        world.Step(kFrame);
        world.Step(kFrame);
        EXPECT_NEAR(DegreesAboutZ(casing.rotation()), 3 * step, 1e-3f);
    }
}

TEST(CasingSpin, AScaledFlightTracesTheSameArcStretchedAboutItsStart) {
    engine::Vector3 at[2];
    const float scales[2] = {1, 2.5f};
    for (int i = 0; i < 2; ++i) {
        engine::World world(engine::RunSetup().WithSeed(3));
        engine::GameObject& casing = world.CreateObject("Casing");
        BulletEffect& flight = casing.AddComponent<BulletEffect>();
        flight.StartCoroutine(flight.OnEffect({5, 0.1f, 0}, scales[i]));
        for (int f = 0; f < 12; ++f) world.Step(kFrame);
        at[i] = casing.position();
    }
    ASSERT_GT(std::abs(at[0].x), 0.3f) << "the casing has to have flown";
    ASSERT_GT(std::abs(at[0].y), 0.3f) << "the casing has to have flown";
    EXPECT_NEAR(at[1].x, 2.5f * at[0].x, 1e-4f);
    EXPECT_NEAR(at[1].y, 2.5f * at[0].y, 1e-4f);
}

TEST(CasingSpin, AFallingCasingTumblesAboutItsOwnXThenMinusY) {
    engine::World world;
    engine::GameObject& casing = world.CreateObject("Casing");
    casing.AddComponent<engine::Rigidbody>();  // no forces or torques set: only the tumble turns it
    CasingScript& script = casing.AddComponent<CasingScript>();
    // Frames one fixed step long, so each runs exactly one tumble.
    const double step = world.clock().fixedDeltaTime;
    world.Step(step);  // Start gives the casing a random orientation
    for (int i = 0; i < 3; ++i) {
        engine::Quaternion before = casing.localRotation();
        world.Step(step);
        float degrees = script.speed * static_cast<float>(step);
        engine::Quaternion expected = before * engine::Quaternion::AngleAxis(degrees, {1, 0, 0}) *
                                      engine::Quaternion::AngleAxis(degrees, {0, -1, 0});
        EXPECT_GT(std::fabs(engine::Quaternion::Dot(expected, casing.localRotation())), 0.99999f)
            << "step " << i;
    }
}

}  // namespace
}  // namespace Varnexa
