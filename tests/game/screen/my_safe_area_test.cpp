/*
 * Checks that a panel is inset at the top and bottom to keep clear of the screen's unsafe bands.
 * When the component starts, it finds the canvas scaler, converts the bands from pixels to
 * reference units and writes them to the panel's vertical offsets, leaving the horizontal ones
 * alone. The screen therefore has to be set before the panel's first frame, and later changes need
 * an explicit call.
 */
#include "game/screen/my_safe_area.hpp"

#include "engine/core/log.hpp"
#include "engine/core/screen.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace Varnexa {
namespace {

using engine::Rect;
using engine::Screen;
using engine::Vector2;

class MySafeAreaTest : public engine::testing::WorldTest {
protected:
    engine::GameObject& canvas = world.CreateObject("Canvas");
    // Relies on canvas being declared above it, since members are initialised in that order and
    // the lambda adds components to it.
    engine::CanvasScaler& scaler = [this]() -> engine::CanvasScaler& {
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        auto& s = canvas.AddComponent<engine::CanvasScaler>();
        s.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        s.referenceResolution = {1080, 1920};
        return s;
    }();

    // A full-screen panel with 10-unit side margins, carrying the component.
    engine::RectTransform& AddPanel() {
        engine::GameObject& panel = world.CreateObject("Panel", &canvas);
        auto& rect = panel.AddComponent<engine::RectTransform>();
        rect.Stretch({10, 0}, {-10, 0});
        panel.AddComponent<MySafeArea>();
        return rect;
    }
};

TEST_F(MySafeAreaTest, InsetsFollowTheUnsafeBandsInReferenceUnits) {
    struct Case {
        int width, height;
        Rect safe;
        int renderWidth, renderHeight;  // 0: the device's own size
        float bottom, top;
    };
    // Units are band pixels × 1920 / screen height. In the first row the top band is 2400 - 2310 =
    // 90 pixels, so 90 × 1920 / 2400 = 72; the bottom bar's 120 pixels give 96. In the last row
    // 120 of 3200 pixels is the same share as 90 of 2400, so capped rendering also gives 72.
    const Case cases[] = {
        {1080, 2400, {0, 0, 1080, 2310}, 0, 0, 0, 72},        // notch only
        {1080, 2400, {0, 120, 1080, 2190}, 0, 0, 96, 72},     // and a bottom bar
        {1080, 1920, {0, 0, 1080, 1920}, 0, 0, 0, 0},         // no unsafe band
        {1440, 3200, {0, 0, 1440, 3080}, 1080, 2400, 0, 72},  // rendering capped below the display
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height * 1000 + static_cast<int>(c.safe.y));
        Screen::SetDevice(c.width, c.height, c.safe);
        if (c.renderWidth) Screen::SetResolution(c.renderWidth, c.renderHeight, true);
        engine::RectTransform& rect = AddPanel();
        Frames(1);  // start
        auto* area = rect.gameObject().GetComponent<MySafeArea>();
        EXPECT_EQ(area->canvasScaler.Get(), &scaler);
        EXPECT_NEAR(area->bottomUnits, c.bottom, 1e-3f);
        EXPECT_NEAR(area->topUnits, c.top, 1e-3f);
        EXPECT_NEAR(rect.offsetMin().y, c.bottom, 1e-3f);
        // The top offset is measured upwards from the parent's edge, so an inset is negative.
        EXPECT_NEAR(rect.offsetMax().y, -c.top, 1e-3f);
        EXPECT_NEAR(rect.offsetMin().x, 10, 1e-4f);  // horizontal offsets kept
        EXPECT_NEAR(rect.offsetMax().x, -10, 1e-4f);
    }
}

TEST_F(MySafeAreaTest, ActsOnceAtStartAndAgainOnlyWhenAsked) {
    Screen::SetDevice(1080, 2400, {0, 0, 1080, 2310});
    engine::RectTransform& rect = AddPanel();
    Frames(1);
    Screen::SetDevice(1080, 2400, {0, 0, 1080, 2200});
    Frames(5);
    EXPECT_NEAR(rect.offsetMax().y, -72, 1e-3f);
    // The top band is now 200 pixels, or 160 units. The new inset replaces the old 72 and is not
    // added to it.
    rect.gameObject().GetComponent<MySafeArea>()->ApplyVerticalSafeArea();
    EXPECT_NEAR(rect.offsetMax().y, -160, 1e-3f);
}

TEST_F(MySafeAreaTest, WithoutAScalerItWarnsAndLeavesThePanel) {
    // The scaler goes with its canvas, so neither fixture reference may be used after this.
    world.Destroy(canvas);
    Frames(1);
    engine::GameObject& panel = world.CreateObject("Panel");
    auto& rect = panel.AddComponent<engine::RectTransform>();
    rect.Stretch();
    panel.AddComponent<MySafeArea>();
    // This band would give an inset of 72, so the 0 below shows that the panel was left alone.
    Screen::SetDevice(1080, 2400, {0, 0, 1080, 2310});
    engine::LogCapture log;
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no canvas scaler"));
    EXPECT_EQ(rect.offsetMax().y, 0.0f);
}

}  // namespace
}  // namespace Varnexa
