/*
 * Checks how pointer input turns into clicks and scrolling. SetUp puts a button inside scrollable
 * content; tests send presses, moves and releases, mostly starting from the point ButtonPoint
 * reports, then look at the click count and the content's anchored position. The same press can
 * end as a click or as a drag, depending on how far the pointer moves and where it is released.
 */
#include <gtest/gtest.h>

#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/selectable.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace engine::testing {
namespace {

// A 600 x 400 scroll view at the screen centre whose 600 x 1200 content, pinned to the view's top,
// holds a button in its upper half.
class PointerTest : public UITest {
protected:
    GameObject* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* button = nullptr;
    int clicks = 0;

    void SetUp() override {
        UITest::SetUp();
        canvas = &MakeCanvas("Canvas");
        GameObject& view = MakeImage("Scroll", *canvas, {0, 0}, {600, 400});
        view.AddComponent<RectMask>();
        scroll = &view.AddComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->movementType = ScrollRect::MovementType::Clamped;
        // With no inertia and clamped ends, the content's position follows from the pointer alone
        // and can be compared exactly.
        scroll->inertia = false;
        GameObject& c = MakeRect("Content", view, {0, 0}, {600, 1200});
        content = c.GetComponent<RectTransform>();
        content->SetAnchors({0.5f, 1}, {0.5f, 1});
        content->SetPivot({0.5f, 1});
        scroll->content = Ref<RectTransform>(content);
        // The button's centre lies 100 below the content's top, which meets the view's top 200
        // above the screen centre, so it starts at At({0, 100}).
        GameObject& b = MakeImage("Button", c, {0, -100}, {300, 100});
        b.GetComponent<RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
        button = &b.AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }
    // Ask again after a scroll, since the button moves with the content.
    Vector2 ButtonPoint() const {
        float x, y;
        EXPECT_TRUE(button->gameObject().GetComponent<RectTransform>()->TryGetScreenPoint(x, y));
        return {x, y};
    }
};

TEST_F(PointerTest, PressAndReleaseOnTheButtonClicksOnce) {
    EXPECT_EQ(ButtonPoint(), At({0, 100}));
    Tap(ButtonPoint());
    EXPECT_EQ(clicks, 1);
    Frames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, DownAndUpInOneFrameStillClick) {
    // Both events arrive before the single step, so the pointer is already up when the frame runs
    // and the click must still be found.
    Input::BeginFrame();
    Input::PointerDown(ButtonPoint());
    Input::PointerUp(ButtonPoint());
    world.Step(kFrame);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ReleaseElsewhereDoesNotClick) {
    Vector2 p = ButtonPoint();
    Press(p);
    // Off the button: onto the open canvas, where nothing takes hits.
    MoveTo({50, 50});
    Release({50, 50});
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerTest, SmallWobbleBelowTheThresholdStillClicks) {
    Vector2 p = ButtonPoint();
    Press(p);
    MoveTo(p + Vector2{0, 5});
    Release(p + Vector2{0, 5});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}

TEST_F(PointerTest, DragScrollsAndDoesNotClick) {
    Vector2 p = ButtonPoint();
    Press(p);
    MoveTo(p + Vector2{0, 30});   // begins the drag here
    // Scrolling is measured from where the drag began, not from the press: 230 - 30 = 200.
    MoveTo(p + Vector2{0, 230});  // 200 pixels further up
    Release(p + Vector2{0, 230});
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 200);
    // The button moved with the content.
    EXPECT_EQ(ButtonPoint(), At({0, 300}));
}

TEST_F(PointerTest, ClampedDragStopsAtTheContentsEnds) {
    Vector2 p = ButtonPoint();
    Press(p);
    MoveTo(p + Vector2{0, 20});
    MoveTo(p + Vector2{0, 2000});
    // 1200 high in a 400 high view: 800 to scroll at most.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 800);
    // Going far below the press would pull the content past its top, so it stops at 0.
    MoveTo(p + Vector2{0, -500});
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
    Release(p);
}

TEST_F(PointerTest, ElasticContentSpringsBackAfterOverscroll) {
    scroll->movementType = ScrollRect::MovementType::Elastic;
    Vector2 p = ButtonPoint();
    Press(p);
    MoveTo(p + Vector2{0, -20});
    MoveTo(p + Vector2{0, -300});  // pulls the top down past its bound
    float stretched = content->anchoredPosition().y;
    EXPECT_LT(stretched, 0);
    // One to one would be -300 + 20 = -280.
    EXPECT_GT(stretched, -280);  // follows the finger less than one to one
    Release(p + Vector2{0, -300});
    Seconds(1);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerTest, ButtonUnderANonInteractableGroupDoesNotClick) {
    // The group sits on the canvas, above the button, so the setting has to reach down through the
    // tree.
    canvas->AddComponent<CanvasGroup>().interactable = false;
    Tap(ButtonPoint());
    EXPECT_EQ(clicks, 0);
    canvas->GetComponent<CanvasGroup>()->interactable = true;
    Tap(ButtonPoint());
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, RemoveAllListenersDropsRuntimeListenersOnly) {
    int persistent = 0;
    static int* counter = nullptr;
    // The listener captures nothing and reaches the local through this static pointer, set anew on
    // each run.
    counter = &persistent;
    button->onClick.AddPersistentListener<Button>(Ref<Button>(button), [](Button&) { ++*counter; });
    button->onClick.RemoveAllListeners();
    Tap(ButtonPoint());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(persistent, 1);
}

TEST_F(PointerTest, CopiedButtonKeepsPersistentListenersBoundToTheCopy) {
    static std::vector<std::string> clicked;
    // A static outlives the test, so names left by an earlier run must go first.
    clicked.clear();
    button->onClick.AddPersistentListener<Button>(
        Ref<Button>(button), [](Button& b) { clicked.push_back(b.gameObject().name()); });
    GameObject& copy = world.Instantiate(button->gameObject(), canvas);
    // This is 600 below the canvas's top, at y 1320 on a 1920 high screen, clear of the original
    // at 1060, so the tap meets the copy alone.
    copy.GetComponent<RectTransform>()->SetAnchoredPosition({0, -600});
    float x, y;
    ASSERT_TRUE(copy.GetComponent<RectTransform>()->TryGetScreenPoint(x, y));
    Tap({x, y});
    EXPECT_EQ(clicks, 0);  // the runtime listener stayed with the original
    // The clone's name shows that the listener's target moved to the copy; one still bound to the
    // original would give "Button".
    EXPECT_EQ(clicked, std::vector<std::string>{"Button(Clone)"});
}

}  // namespace
}  // namespace engine::testing
