/*
 * Checks which camera counts as the main one, how screen points map to the world and back, and how
 * a particle burst starts and ends. The tests build objects in the fixture's world and mostly read
 * the result at once, with no frame in between; they run frames only where something has to
 * finish, such as a destruction or a particle's life.
 */
#include "engine/render/camera.hpp"

#include <gtest/gtest.h>

#include "engine/core/random.hpp"
#include "engine/core/screen.hpp"
#include "engine/render/particle_burst.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace engine::testing {
namespace {

class CameraTest : public WorldTest {
protected:
    // The mapping test's numbers depend on this 1000 by 2000 screen.
    CameraTest() : WorldTest(RunSetup().WithScreen(1000, 2000)) {}
};

TEST_F(CameraTest, MainCameraIsTheTaggedOneAndScreenPointsMapBothWays) {
    GameObject& untagged = world.CreateObject("Other");
    untagged.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& o = world.CreateObject("Main");
    o.SetTag("MainCamera");
    o.SetPosition({1, 2, -10});
    Camera& camera = o.AddComponent<Camera>();
    // Half the height of the view, so 10 units cover 2000 pixels, or 200 pixels a unit, and the
    // width is 5 units. Around the camera at (1, 2), the lower left corner is (1 - 2.5, 2 - 5) =
    // (-1.5, -3). The screen z of 10 is the distance from the camera, which leads from -10 to 0.
    camera.orthographicSize = 5;
    EXPECT_EQ(Camera::main(), &camera);
    struct Case {
        Vector3 screen, world;
    };
    for (Case c : {Case{{500, 1000, 10}, {1, 2, 0}}, Case{{0, 0, 10}, {-1.5f, -3, 0}},
                   Case{{1000, 2000, 10}, {3.5f, 7, 0}}}) {
        EXPECT_TRUE(NearlyEqual(camera.ScreenToWorldPoint(c.screen), c.world)) << c.screen.x;
        EXPECT_TRUE(NearlyEqual(camera.WorldToScreenPoint(c.world), c.screen, 1e-2f)) << c.screen.x;
    }
}

// Which camera is the main one as cameras come, go, switch off and move in the hierarchy: the
// first in hierarchy order (parents before children, roots in order), not the first made.
TEST_F(CameraTest, MainCameraIsTheFirstTaggedEnabledOneInHierarchyOrder) {
    GameObject& early = world.CreateObject("Early");  // a root before the later camera's
    GameObject& later = world.CreateObject("Later");
    later.SetTag("MainCamera");
    Camera& second = later.AddComponent<Camera>();  // made first
    GameObject& child = world.CreateObject("Child");
    child.SetParent(&early);
    child.SetTag("MainCamera");
    Camera& first = child.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &first) << "first in hierarchy order";
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second) << "a switched-off camera is passed over";
    // Switched back on so that the inactive parent is the only reason left to pass this camera
    // over.
    first.SetEnabled(true);
    early.SetActive(false);
    EXPECT_EQ(Camera::main(), &second) << "so is one under an inactive parent";
    early.SetActive(true);
    world.Destroy(early);
    EXPECT_EQ(Camera::main(), &second) << "and one whose parent is being destroyed this frame";
    child.SetTag("Untagged");
    later.SetTag("Untagged");
    EXPECT_EQ(Camera::main(), nullptr) << "untagged cameras are not main";
    later.SetTag("MainCamera");
    world.Destroy(later);
    EXPECT_EQ(Camera::main(), nullptr) << "nor is one being destroyed";
    Frames(1);
    EXPECT_EQ(Camera::main(), nullptr) << "nor once it is gone";
}

TEST_F(CameraTest, BurstIsDeterministicForASeedAndDiesOut) {
    // Seeds right before the component is added. Without the second seeding, the second burst
    // would carry on in the random sequence where the first one stopped.
    auto burst = [&](uint64_t seed) {
        Random::InitState(seed);
        GameObject& o = world.CreateObject("Blast");
        auto& p = o.AddComponent<ParticleBurst>();
        return &p;
    };
    ParticleBurst* a = burst(3);
    ParticleBurst* b = burst(3);
    // Read before any frame has run, so the particles must exist as soon as the component is
    // added.
    ASSERT_EQ(a->particles().size(), static_cast<size_t>(a->count));
    for (size_t i = 0; i < a->particles().size(); ++i) {
        EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
    }
    // A little longer than the longest life a particle can have.
    Seconds(a->maxLifetime + 0.1);
    EXPECT_FALSE(a->isPlaying());
}

}  // namespace
}  // namespace engine::testing
