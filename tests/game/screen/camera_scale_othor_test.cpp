/*
 * Checks how the main camera's orthographic size is chosen from the screen's shape. The
 * whole-number quotient of height by width is held against two thresholds, giving a tall size, a
 * tablet size or no change. A test sets the screen, makes the camera and the scaler, then steps
 * one frame, because the choice is made when the scaler starts.
 */
#include "game/screen/camera_scale_othor.hpp"

#include "engine/core/log.hpp"
#include "engine/core/screen.hpp"
#include "engine/render/camera.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace Varnexa {
namespace {

class CameraScaleOthorTest : public engine::testing::WorldTest {
protected:
    // The tag is what makes this the main camera. Its size of 5 differs from the scaler's 9 and 7,
    // so an untouched camera can be told apart.
    static engine::Camera& MakeCamera(engine::World& w) {
        engine::GameObject& o = w.CreateObject("Main Camera");
        o.SetTag("MainCamera");
        auto& camera = o.AddComponent<engine::Camera>();
        camera.orthographicSize = 5;
        return camera;
    }
    // The fields are filled in after the component is added but before the first step, which is
    // when they are used.
    static CameraScaleOthor& MakeScaler(engine::World& w, float ratioNormal, float ratioTablet) {
        auto& s = w.CreateObject("CameraScale").AddComponent<CameraScaleOthor>();
        s._tallSize = 9;
        s._tabletSize = 7;
        s.ratioNormal = ratioNormal;
        s.ratioTablet = ratioTablet;
        return s;
    }
};

TEST_F(CameraScaleOthorTest, TheRatioIsTheIntegerQuotientOfHeightByWidth) {
    struct Case {
        int width, height, ratio;
    };
    // 1920 / 1080 is cut down to 1, and a landscape 1080 / 1920 to 0. A width of 0 must give 0
    // instead of a division by zero.
    for (Case c : {Case{1080, 2400, 2}, Case{1080, 1920, 1}, Case{1536, 2048, 1}, Case{1920, 1080, 0},
                   Case{1080, 3240, 3}, Case{0, 1920, 0}}) {
        engine::Screen::SetDevice(c.width, c.height,
                                  {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)});
        EXPECT_EQ(CameraScaleOthor::ScreenRatio(), c.ratio) << c.width << "x" << c.height;
    }
}

TEST_F(CameraScaleOthorTest, PicksTheSizeForTallAndTabletScreensAndLeavesOthers) {
    struct Case {
        int width, height;
        float ratioNormal, ratioTablet;
        float size;
    };
    // The tall test is strict and the tablet test includes equality. With thresholds 1.8 and 0.5 a
    // ratio of 1 meets neither, so the size stays 5.
    const Case cases[] = {
        {1080, 2400, 1.8f, 1.4f, 9},                               // 2 > 1.8: tall
        {1080, 1920, 1.8f, 1.4f, 7},                               // 1 (not 1.78) ≤ 1.4: tablet-like
        {1536, 2048, 1.8f, 1.4f, 7}, {1080, 1920, 1.8f, 0.5f, 5},  // neither: unchanged
        {1080, 2400, 2.0f, 1.4f, 5},                               // exactly at ratioNormal is not tall
        {1080, 2400, 2.5f, 2.0f, 7},                               // exactly at ratioTablet is tablet-like
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height * 100 + c.ratioNormal * 10);
        // One camera per case, on the case's screen.
        engine::World fresh(engine::RunSetup().WithScreen(
            c.width, c.height, {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}));
        engine::Camera& camera = MakeCamera(fresh);
        MakeScaler(fresh, c.ratioNormal, c.ratioTablet);
        fresh.Step(kFrame);
        EXPECT_EQ(camera.orthographicSize, c.size);
    }
}

TEST_F(CameraScaleOthorTest, ActsOnlyWhenItStarts) {
    engine::World tall(engine::RunSetup().WithScreen(1080, 2400, {0, 0, 1080, 2400}));
    engine::Camera& camera = MakeCamera(tall);
    MakeScaler(tall, 1.8f, 1.4f);
    tall.Step(kFrame);
    EXPECT_EQ(camera.orthographicSize, 9);
    // A value the scaler would never set: acting again on a later frame would bring back 9.
    camera.orthographicSize = 4;
    for (int i = 0; i < 3; ++i) tall.Step(kFrame);
    EXPECT_EQ(camera.orthographicSize, 4);
}

TEST_F(CameraScaleOthorTest, WithoutAMainCameraItWarns) {
    // The capture has to exist before the frame in which the scaler starts and warns.
    engine::LogCapture log;
    MakeScaler(world, 1.8f, 1.4f);
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no main camera"));
}

}  // namespace
}  // namespace Varnexa
