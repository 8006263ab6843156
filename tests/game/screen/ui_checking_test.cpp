#include "game/screen/ui_checking.hpp"

#include "engine/core/layer_mask.hpp"
#include "engine/core/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace Varnexa {
namespace {

using engine::Vector2;

// A 1080 × 1920 screen with one canvas; a button of 200 × 100 units at the bottom centre, and
// whatever else a test adds.
class UICheckingTest : public engine::testing::WorldTest {
protected:
    UICheckingTest() : WorldTest(engine::RunSetup().WithScreen(1080, 1920)) {
        canvas.SetLayer(uiLayer);
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        button = &AddWidget("Button", uiLayer, {540, 100});
        button->gameObject().AddComponent<engine::Button>();
    }

    // An image of 200 × 100 units centred on `centre` (pixels: the canvas scale is 1).
    engine::Image& AddWidget(const char* name, int layer, Vector2 centre) {
        engine::GameObject& o = world.CreateObject(name, &canvas);
        o.SetLayer(layer);
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetAnchoredPosition(centre);
        rect.SetSizeDelta({200, 100});
        return o.AddComponent<engine::Image>();
    }

    void TouchAt(Vector2 p) {
        engine::Input::BeginFrame();
        engine::Input::PointerDown(p);
    }

    const int uiLayer = engine::LayerMask::NameToLayer("UI");
    engine::GameObject& canvas = world.CreateObject("Canvas");
    engine::Image* button = nullptr;
};

TEST_F(UICheckingTest, TrueOverAButtonOfTheInterfaceLayerFalseOverThePlayArea) {
    struct Case {
        Vector2 touch;
        bool over;
    };
    const Case cases[] = {
        {{540, 100}, true},    // the button's centre
        {{445, 55}, true},     // inside its lower-left corner
        {{540, 1000}, false},  // the open play area
        {{900, 100}, false},   // beside the button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.touch.x * 10000 + c.touch.y);
        TouchAt(c.touch);
        EXPECT_EQ(UIChecking::IsPointerOverUIElement(), c.over);
    }
}

TEST_F(UICheckingTest, ElementsOnOtherLayersDoNotCount) {
    AddWidget("Decal", /*Default*/ 0, {540, 1000});
    TouchAt({540, 1000});
    EXPECT_FALSE(UIChecking::IsPointerOverUIElement());
    // Under a UI-layer element the other hits do not matter.
    AddWidget("Panel", uiLayer, {540, 1000});
    EXPECT_TRUE(UIChecking::IsPointerOverUIElement());
}

TEST_F(UICheckingTest, AHiddenButtonIsNotUnderThePointer) {
    TouchAt({540, 100});
    button->gameObject().SetActive(false);
    EXPECT_FALSE(UIChecking::IsPointerOverUIElement());
}

}  // namespace
}  // namespace Varnexa
