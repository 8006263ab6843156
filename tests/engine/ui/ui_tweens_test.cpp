/*
 * Steps UI tweens frame by frame and checks the values they end on, whether their completion runs
 * and which object they are counted under. The tests share nothing but the fixture, each building
 * its own canvas.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_tweens.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace engine::testing {
namespace {

class UITweensTest : public UITest {};

TEST_F(UITweensTest, GroupFadeEndsOnItsValueAndBelongsToTheGroup) {
    GameObject& canvas = MakeCanvas("Canvas");
    auto& group = canvas.AddComponent<CanvasGroup>();
    bool done = false;
    UITweens::DOFade(group, 0, 0.25f).OnComplete([&] { done = true; });
    EXPECT_EQ(Tweens::TweensOf(group), 1);
    // Eight frames leave the 0.25 s fade part-way, and the next eight carry it past its end.
    Frames(8);
    EXPECT_GT(group.alpha, 0);
    EXPECT_LT(group.alpha, 1);
    Frames(8);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(group.alpha, 0);
}

TEST_F(UITweensTest, KillingTheGroupsTweensSkipsTheCompletion) {
    GameObject& canvas = MakeCanvas("Canvas");
    auto& group = canvas.AddComponent<CanvasGroup>();
    bool done = false;
    UITweens::DOFade(group, 0, 0.25f).OnComplete([&] { done = true; });
    Frames(5);
    float partial = group.alpha;
    EXPECT_EQ(Tweens::Kill(group), 1);
    // Thirty frames are more than the whole fade needs, so an unchanged alpha shows that the
    // killed tween no longer runs.
    Frames(30);
    EXPECT_FALSE(done);
    EXPECT_FLOAT_EQ(group.alpha, partial);
}

TEST_F(UITweensTest, ImageFadeAndAnchorMoveReachTheirEnds) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& image = MakeImage("Image", canvas, {0, 0}, {10, 10});
    UITweens::DOFade(*image.GetComponent<Image>(), 0.25f, 0.1f);
    UITweens::DOAnchorPos(*image.GetComponent<RectTransform>(), {30, -40}, 0.1f);
    Frames(10);
    EXPECT_FLOAT_EQ(image.GetComponent<Image>()->color.a, 0.25f);
    EXPECT_EQ(image.GetComponent<RectTransform>()->anchoredPosition(), (Vector2{30, -40}));
    // The rectangle's tweens belong to its object.
    UITweens::DOAnchorPos(*image.GetComponent<RectTransform>(), {0, 0}, 1);
    // The two earlier tweens have finished and no longer count, which leaves just the new one.
    EXPECT_EQ(Tweens::TweensOf(image), 1);
}

}  // namespace
}  // namespace engine::testing
