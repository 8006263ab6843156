/*
 * Checks that a VerticalLayoutGroup with a ContentSizeFitter gives the right list height and row
 * places, and that it notices changes to what it reads. SetUp builds one empty list, which tests
 * fill through AddItem and measure after stepping frames or after a call that lays out at once.
 * The two table tests run many changes against the same list, so each round first clears it.
 * Expected heights add up the top padding, the rows with the spacing between them, and the bottom
 * padding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/ui/layout.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace engine::testing {
namespace {

// One side of a rectangle's size beyond its anchors, the other kept.
void SetDeltaX(RectTransform& rect, float x) {
    rect.SetSizeDelta({x, rect.sizeDelta().y});
}
void SetDeltaY(RectTransform& rect, float y) {
    rect.SetSizeDelta({rect.sizeDelta().x, y});
}

class LayoutTest : public UITest {
protected:
    // Borrowed pointers to what SetUp creates; nothing in this class frees them.
    GameObject* list = nullptr;
    VerticalLayoutGroup* group = nullptr;
    ContentSizeFitter* fitter = nullptr;

    void SetUp() override {
        UITest::SetUp();
        GameObject& canvas = MakeCanvas("Canvas");
        list = &MakeRect("List", canvas, {0, 0}, {500, 0});
        auto* rect = list->GetComponent<RectTransform>();
        // Anchors and pivot both sit on the top edge, so the top stays put and a new height grows
        // the list downwards.
        rect->SetAnchors({0.5f, 1}, {0.5f, 1});
        rect->SetPivot({0.5f, 1});
        group = &list->AddComponent<VerticalLayoutGroup>();
        // Left, right, top, bottom: rows become 500 - 10 - 10 = 480 wide, the first starts 20
        // below the list's top and the last ends 30 above its bottom.
        group->padding = {10, 10, 20, 30};
        group->spacing = 5;
        // Rows keep the heights AddItem gave them unless a test turns this on; then a preferred
        // height from a LayoutElement takes over.
        group->childControlHeight = false;
        fitter = &list->AddComponent<ContentSizeFitter>();
        fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    }
    GameObject& AddItem(float height) {
        // The width of 100 is only a start, since layout forces it to the list's inner width.
        GameObject& item = MakeRect("Item", *list, {0, 0}, {100, height});
        return item;
    }
    float ListHeight() const { return list->GetComponent<RectTransform>()->size().y; }
};

TEST_F(LayoutTest, ListStacksChildrenFromTheTopWithPaddingAndSpacing) {
    GameObject& a = AddItem(100);
    GameObject& b = AddItem(60);
    // An inactive row counts for nothing: neither its 500 nor a second gap of 5 is in the expected
    // 215.
    GameObject& hidden = AddItem(500);
    hidden.SetActive(false);
    Frames(1);
    EXPECT_FLOAT_EQ(ListHeight(), 20 + 100 + 5 + 60 + 30);
    Rect list = this->list->GetComponent<RectTransform>()->ScreenRect();
    Rect ra = a.GetComponent<RectTransform>()->ScreenRect();
    Rect rb = b.GetComponent<RectTransform>()->ScreenRect();
    // Y grows upwards, so YMax is a top edge and y a bottom one.
    EXPECT_FLOAT_EQ(ra.YMax(), list.YMax() - 20);
    EXPECT_FLOAT_EQ(rb.YMax(), ra.y - 5);
    // Width forced to the inner width, 10 in from each side.
    EXPECT_FLOAT_EQ(ra.x, list.x + 10);
    EXPECT_FLOAT_EQ(ra.width, 480);
    EXPECT_FLOAT_EQ(rb.height, 60);
}

TEST_F(LayoutTest, SwitchingTheFitterOffAndOnRecomputesAtOnce) {
    AddItem(100);
    Frames(1);
    // One row gives 20 + 100 + 30 = 150. The two rows added next must not show in the height until
    // something lays the list out.
    float before = ListHeight();
    AddItem(100);
    AddItem(100);
    // Nothing has run yet this frame: the list still has its old size.
    EXPECT_FLOAT_EQ(ListHeight(), before);
    fitter->SetEnabled(false);
    fitter->SetEnabled(true);
    EXPECT_FLOAT_EQ(ListHeight(), 20 + 3 * 100 + 2 * 5 + 30);
    // And the children were placed with it.
    Rect list = this->list->GetComponent<RectTransform>()->ScreenRect();
    Rect last = this->list->GetChild(2)->GetComponent<RectTransform>()->ScreenRect();
    // The third row starts 20 + 2 * (100 + 5) = 230 below the top and ends at 330 of 360, which
    // leaves the bottom padding of 30.
    EXPECT_FLOAT_EQ(last.y, list.y + 30);
}

TEST_F(LayoutTest, DisabledFitterLeavesTheSizeAlone) {
    fitter->SetEnabled(false);
    AddItem(100);
    Frames(2);
    // The fitter is what writes the list's height, so without it the 0 from SetUp stays although a
    // row of 100 is inside.
    EXPECT_FLOAT_EQ(ListHeight(), 0);
}

TEST_F(LayoutTest, LayoutElementHintsWinWhenTheListControlsHeights) {
    group->childControlHeight = true;
    AddItem(100).AddComponent<LayoutElement>().SetPreferredHeight(40);
    AddItem(70);  // no hint: its own height
    GameObject& ignored = AddItem(300);
    // An ignored row adds neither height nor a gap: the sum stays at 20 + 40 + 5 + 70 + 30 = 165.
    ignored.AddComponent<LayoutElement>().SetIgnoreLayout(true);
    // Lays out within this call, so the sizes can be read without stepping a frame.
    LayoutRebuilder::ForceRebuildLayoutImmediate(*list->GetComponent<RectTransform>());
    EXPECT_FLOAT_EQ(ListHeight(), 20 + 40 + 5 + 70 + 30);
    EXPECT_FLOAT_EQ(list->GetChild(0)->GetComponent<RectTransform>()->size().y, 40);
}

// The list is laid out again only when something it reads has changed: each change below must
// still show by the next frame.
TEST_F(LayoutTest, EveryChangeTheListReadsIsLaidOutByTheNextFrame) {
    struct Case {
        const char* change;
        // A plain function pointer: the changes capture nothing and get what they touch as
        // arguments.
        void (*apply)(VerticalLayoutGroup& group, RectTransform& list, GameObject& first, GameObject& second);
        float height;         // the list's height after it
        float firstWidth;     // the first item's width after it
        bool hinted = false;  // the list controls heights and the first item has a hint of 100 before
    };
    const Case cases[] = {
        {"an item's height",
         [](VerticalLayoutGroup&, RectTransform&, GameObject& a, GameObject&) {
             SetDeltaY(*a.GetComponent<RectTransform>(), 50);
         },
         20 + 50 + 5 + 60 + 30, 480},
        {"an item hidden",
         [](VerticalLayoutGroup&, RectTransform&, GameObject&, GameObject& b) { b.SetActive(false); },
         20 + 100 + 30, 480},
        {"an item's hint",
         [](VerticalLayoutGroup& g, RectTransform&, GameObject& a, GameObject&) {
             // Only the first row has a hint; the second falls back to its own 60, which gives
             // 125.
             g.childControlHeight = true;
             a.AddComponent<LayoutElement>().SetPreferredHeight(10);
         },
         20 + 10 + 5 + 60 + 30, 480},
        {"the spacing",
         [](VerticalLayoutGroup& g, RectTransform&, GameObject&, GameObject&) { g.spacing = 15; },
         20 + 100 + 15 + 60 + 30, 480},
        {"the padding",
         [](VerticalLayoutGroup& g, RectTransform&, GameObject&, GameObject&) { g.padding.left = 50; },
         20 + 100 + 5 + 60 + 30, 440},
        {"the list's width",
         [](VerticalLayoutGroup&, RectTransform& list, GameObject&, GameObject&) { SetDeltaX(list, 300); },
         20 + 100 + 5 + 60 + 30, 280},
        {"the last item's height",
         [](VerticalLayoutGroup&, RectTransform&, GameObject&, GameObject& b) {
             SetDeltaY(*b.GetComponent<RectTransform>(), 20);
         },
         20 + 100 + 5 + 20 + 30, 480},
        {"an item's hint changed",
         [](VerticalLayoutGroup&, RectTransform&, GameObject& a, GameObject&) {
             a.GetComponent<LayoutElement>()->SetPreferredHeight(10);
         },
         20 + 10 + 5 + 60 + 30, 480, true},
        {"an item left out of the layout",
         [](VerticalLayoutGroup&, RectTransform&, GameObject& a, GameObject&) {
             // A row left out is no longer resized, so it keeps the 480 it was given before.
             a.GetComponent<LayoutElement>()->SetIgnoreLayout(true);
         },
         20 + 60 + 30, 480, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // The rounds share one list, and a change may have altered its spacing, padding, height
        // control or width, so these are put back. Destroyed rows are gone only when a frame ends,
        // hence the frame before new ones are added; otherwise the old rows would still count.
        for (GameObject* child : list->children()) world.Destroy(*child);
        group->spacing = 5;
        group->padding = {10, 10, 20, 30};
        group->childControlHeight = false;
        SetDeltaX(*list->GetComponent<RectTransform>(), 500);
        Frames(1);
        GameObject& a = AddItem(100);
        GameObject& b = AddItem(60);
        if (c.hinted) {
            group->childControlHeight = true;
            SetDeltaY(*a.GetComponent<RectTransform>(), 40);  // the hint holds it at 100
            a.AddComponent<LayoutElement>().SetPreferredHeight(100);
        }
        Frames(3);  // laid out, then unchanged for two frames
        ASSERT_FLOAT_EQ(ListHeight(), 20 + 100 + 5 + 60 + 30);
        c.apply(*group, *list->GetComponent<RectTransform>(), a, b);
        Frames(1);
        EXPECT_FLOAT_EQ(ListHeight(), c.height);
        EXPECT_FLOAT_EQ(a.GetComponent<RectTransform>()->size().x, c.firstWidth);
    }
}

// The rows are looked at again only after one of them reports a write: every way a row can change
// what the list reads must still be laid out by the next frame.
TEST_F(LayoutTest, EveryWriteToARowIsLaidOutByTheNextFrame) {
    constexpr float kAny = NAN;  // not checked: the row left the list
    struct Case {
        const char* change;
        // A std::function, because some changes capture the test to reach the list and the world.
        std::function<void(GameObject& first, GameObject& second)> apply;
        float height;               // the list's height after it
        float firstTop, secondTop;  // each row's top below the list's top
    };
    // An unchanged pair sits at 20 and 20 + 100 + 5 = 125 in a list of 215. Writes to a row's
    // pivot, anchors or position leave the sum alone, so there the layout has to put the row back
    // in its place.
    const Case cases[] = {
        {"a row's pivot",
         [](GameObject& a, GameObject&) {
             a.GetComponent<RectTransform>()->SetPivot({0, 0});
         },
         215, 20, 125},
        {"a row's anchors",
         [](GameObject& a, GameObject&) {
             a.GetComponent<RectTransform>()->SetAnchors({1, 0}, {1, 0});
         },
         215, 20, 125},
        {"a row's position",
         [](GameObject& a, GameObject&) {
             a.GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
         },
         215, 20, 125},
        {"a row's corner",
         [](GameObject& a, GameObject&) {
             auto* r = a.GetComponent<RectTransform>();
             // Lowering the bottom edge by 50 makes the row 150 high: 265 in all, with the second
             // row at 20 + 150 + 5 = 175.
             r->SetOffsetMin(r->offsetMin() - Vector2{0, 50});
         },
         265, 20, 175},
        {"a row's height through its anchors",
         [](GameObject& a, GameObject&) {
             a.GetComponent<RectTransform>()->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 80);
         },
         195, 20, 105},
        {"the rows' order", [](GameObject&, GameObject& b) { b.SetAsFirstSibling(); }, 215, 85, 20},
        {"a row moved out", [this](GameObject&, GameObject& b) { b.SetParent(list->parent()); }, 150, 20,
         kAny},
        {"a row added", [this](GameObject&, GameObject&) { AddItem(40); }, 260, 20, 125},
        {"a row copied in", [this](GameObject&, GameObject& b) { world.Instantiate(b, list); }, 280, 20, 125},
        {"a row destroyed",
         [this](GameObject& a, GameObject&) {
             // Two frames pass in this case, one to remove the row and the caller's to check the
             // rest. The kAny for the first row also keeps the check below from touching it once
             // it is gone.
             world.Destroy(a);
             Frames(1);  // gone at the end of this frame
         },
         110, kAny, 20},
        {"a row shown again",
         [this](GameObject&, GameObject& b) {
             // The row stays hidden for a whole frame, so the list can settle at 20 + 100 + 30 =
             // 150 before it comes back.
             b.SetActive(false);
             Frames(1);
             b.SetActive(true);
         },
         215, 20, 125},
        {"a row's hint switched on",
         [this](GameObject& a, GameObject&) {
             auto& hint = a.AddComponent<LayoutElement>();
             hint.SetIgnoreLayout(true);
             // The frame in between runs with the hint off, so switching it on is the one change
             // left for the last frame to pick up: 20 + 60 + 30 = 110.
             hint.SetEnabled(false);
             Frames(1);
             hint.SetEnabled(true);
         },
         110, kAny, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // None of these changes alters the list's own settings, so clearing the rows is enough to
        // start over.
        for (GameObject* child : list->children()) world.Destroy(*child);
        Frames(1);
        GameObject& a = AddItem(100);
        GameObject& b = AddItem(60);
        Frames(3);  // laid out, then unchanged for two frames
        ASSERT_FLOAT_EQ(ListHeight(), 215);
        c.apply(a, b);
        Frames(1);
        EXPECT_FLOAT_EQ(ListHeight(), c.height);
        float top = list->GetComponent<RectTransform>()->ScreenRect().YMax();
        // Distance down from the list's top, so the table's values do not depend on where the list
        // is on screen.
        auto rowTop = [&](GameObject& row) {
            return top - row.GetComponent<RectTransform>()->ScreenRect().YMax();
        };
        // NaN is not equal even to itself, so the marker has to be tested with isnan.
        if (!std::isnan(c.firstTop)) {
            EXPECT_FLOAT_EQ(rowTop(a), c.firstTop);
        }
        if (!std::isnan(c.secondTop)) {
            EXPECT_FLOAT_EQ(rowTop(b), c.secondTop);
        }
    }
}

// A copy of a laid-out list carries what its original last read; it must look at its own rows.
TEST_F(LayoutTest, ACopyOfAListLaysOutItsOwnRows) {
    AddItem(100);
    AddItem(60);
    Frames(2);
    GameObject& copy = world.Instantiate(*list, list->parent());
    Frames(1);
    // Only the copy's row changes: the copy must go to 165 while the original stays at 215.
    SetDeltaY(*copy.GetChild(0)->GetComponent<RectTransform>(), 50);
    Frames(1);
    EXPECT_FLOAT_EQ(copy.GetComponent<RectTransform>()->size().y, 20 + 50 + 5 + 60 + 30);
    EXPECT_FLOAT_EQ(ListHeight(), 215);
    // Now the other way round: the original drops to 165 too, by a different sum, and the copy
    // must not move.
    SetDeltaY(*list->GetChild(1)->GetComponent<RectTransform>(), 10);
    Frames(1);
    EXPECT_FLOAT_EQ(ListHeight(), 20 + 100 + 5 + 10 + 30);
    EXPECT_FLOAT_EQ(copy.GetComponent<RectTransform>()->size().y, 20 + 50 + 5 + 60 + 30);
}

}  // namespace
}  // namespace engine::testing
