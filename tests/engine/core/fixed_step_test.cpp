// The fixed-step loop keeps game time and physics in step, and a frame always ends.
#include <cmath>
#include <limits>

#include "engine/core/time.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace engine {
namespace {

using testing::WorldTest;

class FixedCounter : public Component {
public:
    int steps = 0;

protected:
    void FixedUpdate() override { ++steps; }
};

class FixedStepTest : public WorldTest {
protected:
    FixedCounter& counter = world.CreateObject("Physics").AddComponent<FixedCounter>();
    // Fixed steps run by ten frames at this time scale.
    int StepsInTenFrames(double scale) {
        world.clock().timeScale = scale;
        counter.steps = 0;
        Frames(10);
        return counter.steps;
    }
};

TEST_F(FixedStepTest, StepsFollowScaledTimeUpToTheBoundPerFrame) {
    Frames(1);  // starts the counter
    struct Case {
        double scale;
        int steps;  // within one, for the time left over between cases
    };
    const Case cases[] = {
        {0, 0},
        {1.2, 10},  // 0.02 s of scaled time a frame: one 0.02 s step each
        {60, 500},  // a second a frame
        {kMaxTimeScale, 833},
        {1e39, 10 * kMaxFixedStepsPerFrame},
        {std::numeric_limits<double>::infinity(), 10 * kMaxFixedStepsPerFrame},
        {std::nan(""), 0},
        {1.2, 10},  // and back to normal
    };
    for (const Case& c : cases)
        EXPECT_NEAR(StepsInTenFrames(c.scale), c.steps, 1) << "time scale " << c.scale;
}

TEST_F(FixedStepTest, TimeScaleIsClampedToItsRange) {
    struct Case {
        float set;
        float read;
    };
    const Case cases[] = {{-1, 0},
                          {0.5f, 0.5f},
                          {1e30f, 100},
                          {std::numeric_limits<float>::infinity(), 100},
                          {std::nanf(""), 0}};
    for (const Case& c : cases) {
        Time::SetTimeScale(c.set);
        EXPECT_EQ(Time::timeScale(), c.read) << c.set;
    }
}

}  // namespace
}  // namespace engine
