/*
 * Checks which interface elements lie under a screen point and in what order they are reported.
 * Tests build a small tree of canvases and images, then query it through EventSystem::RaycastAll,
 * directly or by NamesAt, which reduces the hits to names. Points go through At as offsets from
 * the screen centre. No frame is stepped between a change and the query, so changes must count at
 * once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/ui/ui_fixture.hpp"

namespace engine::testing {
namespace {

class HitTest : public UITest {
protected:
    // Keeps the order RaycastAll gives, front first, so comparing the result with a list checks
    // the order as well as the members.
    std::vector<std::string> NamesAt(Vector2 p) {
        std::vector<RaycastResult> hits;
        EventSystem::RaycastAll(p, hits);
        std::vector<std::string> names;
        for (const auto& h : hits) names.push_back(h.gameObject->name());
        return names;
    }
};

TEST_F(HitTest, UILayerIsFive) {
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
}

TEST_F(HitTest, ListsFrontToBackAcrossCanvasesWithLayers) {
    GameObject& back = MakeCanvas("Back", 0);
    GameObject& front = MakeCanvas("Front", 10);
    MakeImage("Panel", back, {0, 0}, {600, 600});
    GameObject& button = MakeImage("Button", back, {0, 0}, {200, 100});
    MakeImage("Label", button, {0, 0}, {100, 50});
    GameObject& overlay = MakeImage("Overlay", front, {0, 0}, {300, 300});
    // The other elements stay on layer 5. Moving this one to 0 shows that the reported layer is
    // that of the element hit and that it does not affect the order.
    overlay.SetLayer(LayerMask::NameToLayer("Default"));

    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(At({0, 0}), hits);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].gameObject->name(), "Overlay");
    EXPECT_EQ(hits[0].layer, 0);
    EXPECT_EQ(hits[0].sortingOrder, 10);
    EXPECT_EQ(hits[1].gameObject->name(), "Label");
    EXPECT_EQ(hits[2].gameObject->name(), "Button");
    EXPECT_EQ(hits[3].gameObject->name(), "Panel");
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_EQ(hits[i].layer, 5) << i;
    // A child lies in front of its parent, and the larger depth is the nearer one.
    EXPECT_GT(hits[1].depth, hits[2].depth);

    // Outside the overlay and the button only the panel remains.
    EXPECT_EQ(NamesAt(At({250, 250})), std::vector<std::string>{"Panel"});
    EXPECT_TRUE(NamesAt(At({400, 0})).empty());
}

TEST_F(HitTest, LaterSiblingIsInFront) {
    GameObject& canvas = MakeCanvas("Canvas");
    MakeImage("First", canvas, {0, 0}, {100, 100});
    GameObject& second = MakeImage("Second", canvas, {0, 0}, {100, 100});
    EXPECT_EQ(NamesAt(At({0, 0})), (std::vector<std::string>{"Second", "First"}));
    second.SetAsFirstSibling();
    EXPECT_EQ(NamesAt(At({0, 0})), (std::vector<std::string>{"First", "Second"}));
}

// Each image after Kept would take the hit at the centre if not for one setting on itself or on
// its parent.
TEST_F(HitTest, ElementsThatTakeNoHitsAreLeftOut) {
    GameObject& canvas = MakeCanvas("Canvas");
    MakeImage("Kept", canvas, {0, 0}, {500, 500});
    MakeImage("Inactive", canvas, {0, 0}, {100, 100}).SetActive(false);
    MakeImage("NoTarget", canvas, {0, 0}, {100, 100}).GetComponent<Image>()->raycastTarget = false;
    MakeImage("Disabled", canvas, {0, 0}, {100, 100}).GetComponent<Image>()->SetEnabled(false);
    MakeImage("ScaledToZero", canvas, {0, 0}, {100, 100}).SetLocalScale({0, 0, 0});
    GameObject& blocked = MakeRect("Blocked", canvas, {0, 0}, {100, 100});
    blocked.AddComponent<CanvasGroup>().blocksRaycasts = false;
    MakeImage("UnderBlocked", blocked, {0, 0}, {100, 100});
    GameObject& mask = MakeRect("Mask", canvas, {200, 0}, {50, 50});
    mask.AddComponent<RectMask>();
    // The mask spans 175 to 225 across from the centre and the image -50 to 50, so the mask alone
    // rules the point out.
    MakeImage("Clipped", mask, {-200, 0}, {100, 100});  // sits at the centre, outside its mask

    EXPECT_EQ(NamesAt(At({0, 0})), std::vector<std::string>{"Kept"});
}

TEST_F(HitTest, MaskLetsHitsThroughInsideIt) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& mask = MakeRect("Mask", canvas, {0, 0}, {50, 50});
    mask.AddComponent<RectMask>();
    MakeImage("Content", mask, {0, 0}, {400, 400});
    // The mask reaches 25 each way and the content 200, so (10, 10) is inside both and (100, 100)
    // only inside the content.
    EXPECT_EQ(NamesAt(At({10, 10})), std::vector<std::string>{"Content"});
    EXPECT_TRUE(NamesAt(At({100, 100})).empty());
}

TEST_F(HitTest, DisabledCanvasIsNotHit) {
    GameObject& canvas = MakeCanvas("Canvas");
    MakeImage("Image", canvas, {0, 0}, {100, 100});
    canvas.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_TRUE(NamesAt(At({0, 0})).empty());
    canvas.GetComponent<Canvas>()->SetEnabled(true);
    EXPECT_EQ(NamesAt(At({0, 0})), std::vector<std::string>{"Image"});
}

}  // namespace
}  // namespace engine::testing
