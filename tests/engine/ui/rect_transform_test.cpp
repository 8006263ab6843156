/*
 * Checks the numbers that rectangles and their surroundings resolve to: pixels per unit from the
 * screen size, screen rectangles from anchors, pivot, scale and offsets, and the alpha left after
 * the groups above an image. Values are set on components and read back without stepping a frame,
 * so anything remembered from an earlier read has to notice the new settings. The last test sends
 * component descriptions through the trace and looks for their fields in the text.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/trace/trace.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace engine::testing {
namespace {

class RectTransformTest : public UITest {};

TEST_F(RectTransformTest, ScalerPicksPixelsPerUnitFromTheScreen) {
    struct Case {
        int width, height;
        // 0 follows the width ratio, 1 the height ratio, and values between blend them by
        // multiplying: at 2160 x 960 the ratios are 2 and 0.5, and halfway gives sqrt(2 * 0.5) =
        // 1, where a plain average would give 1.25.
        float match;
        float expected;
    };
    // Reference 1080 x 1920.
    const Case cases[] = {
        {1080, 1920, 0, 1}, {2160, 3840, 0.5f, 2}, {540, 1920, 0, 0.5f},
        {540, 1920, 1, 1},  {2160, 960, 0.5f, 1},  {720, 1280, 1, 2.0f / 3},
    };
    // One scaler asked through every row too: what it answered before must not stick.
    CanvasScaler kept;
    kept.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    kept.referenceResolution = {1080, 1920};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " match " << c.match);
        Screen::SetDevice(c.width, c.height, {0, 0, float(c.width), float(c.height)});
        CanvasScaler scaler;
        scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = {1080, 1920};
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFactor(), c.expected, 1e-5);
        kept.matchWidthOrHeight = c.match;
        EXPECT_NEAR(kept.ScaleFactor(), c.expected, 1e-5);
        // Asked again with nothing changed, it must repeat the same answer.
        EXPECT_NEAR(kept.ScaleFactor(), c.expected, 1e-5);
    }
    // 1440 / 1080 and 2560 / 1920 are both 4/3, so the match value left by the last row makes no
    // difference.
    Screen::SetDevice(1440, 2560, {0, 0, 1440, 2560});
    EXPECT_NEAR(kept.ScaleFactor(), 4.0f / 3, 1e-5) << "another screen, the same settings";
    Screen::SetDevice(720, 1280, {0, 0, 720, 1280});
    // 720 / 360 and 1280 / 640 are both 2; the old reference would give 2/3.
    kept.referenceResolution = {360, 640};
    EXPECT_NEAR(kept.ScaleFactor(), 2.0f, 1e-5) << "another reference, the same screen";
}

TEST_F(RectTransformTest, ScreenRectFollowsAnchorsPivotAndScaler) {
    Screen::SetDevice(540, 960, {0, 0, 540, 960});  // half the reference: 0.5 pixels per unit
    GameObject& canvas = MakeCanvas("Canvas");
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1080, 1920};
    // 540 x 960 pixels at 0.5 pixels per unit make 1080 x 1920 units, without a frame to apply the
    // scaler.
    EXPECT_EQ(canvas.GetComponent<RectTransform>()->size(), (Vector2{1080, 1920}));

    struct Case {
        const char* name;
        // These are in canvas units. sizeDelta is added to the span between the anchors, so in the
        // stretched case -40 gives 1080 - 40 = 1040 units, or 520 pixels.
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect expected;  // pixels
    };
    // In the top-left case the anchor is at pixel (0, 960) and the offset (20, -40) halves to (10,
    // -20). The pivot corner is then at (10, 940), and the bottom edge 50 lower at 890.
    const Case cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {220, 455, 100, 50}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -40}, {200, 100}, {10, 890, 100, 50}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -80}, {10, 20, 520, 920}},
        {"bottom band", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 300}, {0, 5, 540, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = MakeRect(c.name, canvas, c.anchoredPosition, c.sizeDelta);
        auto* r = o.GetComponent<RectTransform>();
        // MakeRect has already set position and size. Changing the anchors and the pivot
        // afterwards keeps those numbers and moves the rectangle instead.
        r->SetAnchorMin(c.anchorMin);
        r->SetAnchorMax(c.anchorMax);
        r->SetPivot(c.pivot);
        Rect got = r->ScreenRect();
        EXPECT_NEAR(got.x, c.expected.x, 1e-3);
        EXPECT_NEAR(got.y, c.expected.y, 1e-3);
        EXPECT_NEAR(got.width, c.expected.width, 1e-3);
        EXPECT_NEAR(got.height, c.expected.height, 1e-3);
    }
}

TEST_F(RectTransformTest, ChildOfAScaledParentScalesAboutThePivot) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& panel = MakeRect("Panel", canvas, {100, 0}, {400, 400});
    GameObject& child = MakeRect("Child", panel, {100, 100}, {50, 50});
    // Set after the child was placed, the scale shrinks the child's offset and size alike: 100
    // units become 50 pixels and 50 become 25.
    panel.SetLocalScale({0.5f, 0.5f, 1});
    Rect r = child.GetComponent<RectTransform>()->ScreenRect();
    // Panel pivot at screen (640, 960); the child's centre sits 100 units up-right at half scale.
    EXPECT_FLOAT_EQ(r.Center().x, 690);
    EXPECT_FLOAT_EQ(r.Center().y, 1010);
    EXPECT_FLOAT_EQ(r.width, 25);
    float x, y;
    ASSERT_TRUE(child.GetComponent<RectTransform>()->TryGetScreenPoint(x, y));
    EXPECT_FLOAT_EQ(x, 690);
    panel.SetActive(false);
    // An element under an inactive parent has no screen point, which the return value reports.
    EXPECT_FALSE(child.GetComponent<RectTransform>()->TryGetScreenPoint(x, y));
}

TEST_F(RectTransformTest, OffsetsMoveOneEdgeAndKeepTheOther) {
    GameObject& canvas = MakeCanvas("Canvas");
    auto* r = MakeRect("Band", canvas, {0, 0}, {0, 0}).GetComponent<RectTransform>();
    // The band fills the canvas first, so each offset below is the distance of one edge from the
    // canvas's own: -72 lowers the top to 1848, and 30 raises the bottom.
    r->Stretch();
    r->SetOffsetMax({0, -72});
    Rect got = r->ScreenRect();
    EXPECT_FLOAT_EQ(got.y, 0);
    EXPECT_FLOAT_EQ(got.YMax(), 1920 - 72);
    r->SetOffsetMin({0, 30});
    got = r->ScreenRect();
    EXPECT_FLOAT_EQ(got.y, 30);
    EXPECT_FLOAT_EQ(got.YMax(), 1920 - 72);
    EXPECT_EQ(r->offsetMin(), (Vector2{0, 30}));
    EXPECT_EQ(r->offsetMax(), (Vector2{0, -72}));
}

TEST_F(RectTransformTest, GroupAlphaMultipliesDownTheHierarchy) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& outer = MakeRect("Outer", canvas, {0, 0}, {10, 10});
    GameObject& inner = MakeRect("Inner", outer, {0, 0}, {10, 10});
    GameObject& image = MakeImage("Image", inner, {0, 0}, {10, 10});
    auto& outerGroup = outer.AddComponent<CanvasGroup>();
    auto& innerGroup = inner.AddComponent<CanvasGroup>();
    auto* img = image.GetComponent<Image>();
    // The image's own alpha multiplies with the groups above it: 0.8 * 0.5 * 0.5 = 0.2.
    img->color.a = 0.8f;

    struct Case {
        float outer, inner;
        bool ignoreParents, outerEnabled;
        float expected;
    };
    const Case cases[] = {
        {1, 1, false, true, 0.8f},      {0.5f, 0.5f, false, true, 0.2f},  {0, 1, false, true, 0},
        {0.5f, 0.5f, true, true, 0.4f}, {0.5f, 0.5f, false, false, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.outer << " " << c.inner << " " << c.ignoreParents << " " << c.outerEnabled);
        outerGroup.alpha = c.outer;
        innerGroup.alpha = c.inner;
        // Ignoring parents drops the outer factor but keeps the inner group's own: 0.8 * 0.5 =
        // 0.4. A disabled outer group counts as 1, with the same result.
        innerGroup.ignoreParentGroups = c.ignoreParents;
        outerGroup.SetEnabled(c.outerEnabled);
        EXPECT_NEAR(img->EffectiveAlpha(), c.expected, 1e-6);
    }
}

TEST_F(RectTransformTest, DumpShowsTextSpriteAndEffectiveAlpha) {
    GameObject& canvas = MakeCanvas("Canvas");
    canvas.AddComponent<CanvasGroup>().alpha = 0.5f;
    auto* img = MakeImage("Logo", canvas, {0, 0}, {10, 10}).GetComponent<Image>();
    img->sprite = "Sprites/UI/loading_logo.svg";
    auto& text = MakeRect("Label", canvas, {0, 0}, {10, 10}).AddComponent<Text>();
    text.text = "Loading...";
    std::ostringstream out;
    {
        UseScope<std::ostream> traceInUse = Trace::Use(&out);
        // Locals are destroyed in reverse order, so the line ends while the stream is still in
        // use. The text is read only after the block has closed both.
        TraceLine line = Trace::Event("dump");
        img->Describe(line);
        text.Describe(line);
    }
    std::string s = out.str();
    EXPECT_NE(s.find("\"sprite\":\"Sprites/UI/loading_logo.svg\""), std::string::npos) << s;
    // The 0.5 comes from the group on the canvas; nothing in this test sets it on the image or the
    // text.
    EXPECT_NE(s.find("\"alpha\":0.5"), std::string::npos) << s;
    EXPECT_NE(s.find("\"text\":\"Loading...\""), std::string::npos) << s;
}

}  // namespace
}  // namespace engine::testing
