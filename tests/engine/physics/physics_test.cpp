/*
 * Checks the 2D point query and the rigidbody integrator through a world stepped by the fixture.
 * Colliders are placed by object transforms and then queried directly, while bodies are given
 * forces or gravity, advanced by frames or seconds, and compared with hand-computed motion. The
 * tolerances also pin down how many fixed steps ran.
 */
#include <gtest/gtest.h>

#include "engine/physics/collider_2d.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace engine::testing {
namespace {

class PhysicsTest : public WorldTest {};

TEST_F(PhysicsTest, OverlapPointFindsBoxesAndCirclesThroughTheirTransform) {
    GameObject& box = world.CreateObject("Box");
    box.SetPosition({2, 0, 0});
    box.SetLocalScale({2, 1, 1});
    box.AddComponent<BoxCollider2D>().size = {1, 1};  // 2 wide, 1 tall in the world
    GameObject& circle = world.CreateObject("Circle");
    circle.SetPosition({-2, 1, 5});  // z does not matter
    circle.AddComponent<CircleCollider2D>().radius = 0.5f;
    struct Case {
        Vector2 point;
        const char* hit;
    };
    // The box spans x 1 to 3 and y -0.5 to 0.5. The point (-2.4, 1.4) lies about 0.57 from the
    // circle's centre, inside its bounding square but outside its radius of 0.5.
    for (Case c : {Case{{2.9f, 0.4f}, "Box"}, Case{{3.1f, 0}, nullptr}, Case{{-2, 1.45f}, "Circle"},
                   Case{{-2.4f, 1.4f}, nullptr}, Case{{0, 0}, nullptr}}) {
        Collider2D* hit = Physics2D::OverlapPoint(c.point);
        if (c.hit) {
            ASSERT_NE(hit, nullptr) << c.point.x << "," << c.point.y;
            EXPECT_EQ(hit->gameObject().name(), c.hit);
        } else {
            EXPECT_EQ(hit, nullptr) << c.point.x << "," << c.point.y;
        }
    }
    box.SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({2.9f, 0.4f}), nullptr);
}

TEST_F(PhysicsTest, BodyFallsUnderGravityAndTakesForcesAlongItsOwnAxes) {
    GameObject& o = world.CreateObject("Casing");
    o.SetEulerAngles({0, 0, 90});  // own +x points along world +y
    Rigidbody& body = o.AddComponent<Rigidbody>();
    body.useGravity = false;
    // An impulse changes velocity at once, so the check below needs no step in between.
    body.AddRelativeForce({1, 0, 0}, ForceMode::Impulse);
    EXPECT_TRUE(NearlyEqual(body.velocity, {0, 1, 0}));
    Seconds(1);
    EXPECT_NEAR(o.position().y, 1.0f, 0.03f);
    EXPECT_NEAR(o.position().x, 0.0f, 1e-4f);

    GameObject& falling = world.CreateObject("Falling");
    Rigidbody& drop = falling.AddComponent<Rigidbody>();
    Seconds(1);
    // One step adds about 0.196, so a missing or extra step would exceed the tolerance.
    EXPECT_NEAR(drop.velocity.y, -9.81f, 0.05f);
    EXPECT_LT(falling.position().y, -4.5f);  // about g t² / 2
}

TEST_F(PhysicsTest, ForceModeSpreadsOverOneFixedStepAndTorqueSpins) {
    GameObject& o = world.CreateObject("Spinner");
    Rigidbody& body = o.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.angularDrag = 0;
    body.mass = 2;
    body.AddForce({10, 0, 0}, ForceMode::Force);
    body.AddTorque({0, 0, 100}, ForceMode::Force);
    EXPECT_EQ(body.velocity, Vector3{});  // nothing until the fixed step
    Frames(2);                            // at least one 0.02 s step
    EXPECT_NEAR(body.velocity.x, 10.0f / 2 * 0.02f, 1e-5f);
    EXPECT_GT(body.angularVelocity.z, 0);
    // About 1.146 degrees; a second step would double it, so the two frames must hold exactly one.
    EXPECT_NEAR(o.eulerAngles().z, 0.02f * 180 / 3.14159265f, 0.01f);  // 1 rad/s for one step
}

}  // namespace
}  // namespace engine::testing
