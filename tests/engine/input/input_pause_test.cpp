// The app's input while another activity (a full-screen ad, a form) is in front of it: frame by
// frame, as the backends feed it between frames.
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"

namespace engine {
namespace {

// Each test feeds the input of a run of its own.
class InputPause : public ::testing::Test {
protected:
    World run;
    static void NextFrame() { Input::BeginFrame(); }
};

TEST_F(InputPause, WhilePausedTheAppSeesNoPointerKeysWheelOrShakeButTheDeviceDoes) {
    Input::SetAcceleration({0, 0, -1});
    Input::PauseApp(true);
    NextFrame();
    Input::PointerDown({10, 20});
    Input::KeyDown(KeyCode::Escape);
    Input::Scroll({10, 20}, {0, 3});
    Input::SetAcceleration({3, 0, -1});
    EXPECT_FALSE(Input::GetMouseButtonDown());
    EXPECT_FALSE(Input::GetMouseButton());
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(Input::mouseScrollDelta().y, 0);
    EXPECT_EQ(Input::acceleration().x, 0) << "the accelerometer as it was when the pause began";
    EXPECT_EQ(Input::mousePosition().x, 10);
    // What is in front of the app reads the device itself.
    EXPECT_TRUE(Input::Device::GetMouseButtonDown());
    EXPECT_TRUE(Input::Device::GetMouseButton());
    EXPECT_TRUE(Input::Device::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::IsAppPaused());
}

TEST_F(InputPause, TheFrameThatEndsThePauseAndThePressesOfThePauseStayWithIt) {
    struct Case {
        const char* name;
        bool heldBefore;      // the finger was down when the pause began
        bool pressDuring;     // it went down during the pause
        bool releaseBetween;  // and was lifted before the app's next frame
    };
    for (Case c : {Case{"held across the pause", true, false, false},
                   Case{"pressed during the pause", false, true, false},
                   Case{"pressed during it and lifted", false, true, true}}) {
        SCOPED_TRACE(c.name);
        Input::Reset();
        NextFrame();
        if (c.heldBefore) Input::PointerDown({5, 5});
        Input::PauseApp(true);
        NextFrame();
        if (c.pressDuring) Input::PointerDown({5, 5});
        // The key that closes what is in front, and the pause ends in the same frame.
        Input::KeyDown(KeyCode::Escape);
        Input::PauseApp(false);
        EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "the closing key reaches the app";
        EXPECT_FALSE(Input::GetMouseButton());
        NextFrame();
        if (c.releaseBetween) Input::PointerUp({5, 5});
        EXPECT_FALSE(Input::GetMouseButton()) << "a press of the pause reaches the app after it";
        EXPECT_FALSE(Input::GetMouseButtonUp());
        if (!c.releaseBetween) {
            NextFrame();
            Input::PointerUp({5, 5});
            EXPECT_FALSE(Input::GetMouseButtonUp());
        }
        // The next press is the app's again.
        NextFrame();
        Input::PointerDown({6, 6});
        EXPECT_TRUE(Input::GetMouseButtonDown());
        EXPECT_TRUE(Input::GetMouseButton());
        NextFrame();
        Input::KeyDown(KeyCode::Escape);
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    }
}

TEST_F(InputPause, TheAccelerometerIsLiveAgainFromTheFrameAfterThePause) {
    Input::SetAcceleration({0, 1, 0});
    Input::PauseApp(true);
    Input::SetAcceleration({3, 0, -1});
    Input::PauseApp(false);
    EXPECT_EQ(Input::acceleration().y, 1);
    NextFrame();
    EXPECT_EQ(Input::acceleration().x, 3);
}

}  // namespace
}  // namespace engine
