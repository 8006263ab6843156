/*
 * Checks the short notice that drifts upwards while it fades, then hides itself. The fixture
 * builds the notice by hand under a canvas with a drift from y -100 to 200 in 1 s, and leaves it
 * inactive. Each test calls OnSetup to start a notice, steps frames, and reads the position,
 * opacity and active state. Whatever way a notice ends, it must be back at full opacity for the
 * next one.
 */
#include "game/dialog/dialog_floating_text.hpp"

#include <gtest/gtest.h>

#include "content/ui_builder.hpp"
#include "engine/core/time.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace Varnexa {
namespace {

class DialogFloatingTextTest : public engine::testing::WorldTest {
protected:
    DialogFloatingText* notice = nullptr;
    engine::RectTransform* rect = nullptr;
    engine::CanvasGroup* group = nullptr;

    void SetUp() override {
        engine::GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        engine::GameObject& floating = content::ui::Rect(canvas, "FloatingText", {0, 0}, {1000, 120});
        group = &floating.AddComponent<engine::CanvasGroup>();
        rect = floating.GetComponent<engine::RectTransform>();
        notice = &floating.AddComponent<DialogFloatingText>();
        notice->_defaultAnchor = {0, -100};
        notice->_finishAnchor = {0, 200};
        notice->_timeAnim = 1;
        notice->_canvasGroup = engine::Ref<engine::CanvasGroup>(group);
        notice->_txt_MessageShow = engine::Ref<engine::Text>(&content::ui::AddText(floating, "", 40));
        notice->_rectTxt = engine::Ref<engine::RectTransform>(rect);
        // Starts hidden, so OnSetup has to activate the object itself.
        floating.SetActive(false);
    }
};

TEST_F(DialogFloatingTextTest, DriftsAndFadesOverItsTimeThenHidesBackAtTheStart) {
    notice->OnSetup("Reward video not ready. Try again later!");
    EXPECT_TRUE(notice->gameObject().activeSelf());
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(rect->anchoredPosition().y, -100);
    // 30 frames fall part way through the 1 s animation; with the 31 below, the total of 61 is
    // just past its end.
    Frames(30);
    EXPECT_GT(rect->anchoredPosition().y, -100);
    EXPECT_LT(rect->anchoredPosition().y, 200);
    EXPECT_LT(group->alpha, 1);
    Frames(31);
    EXPECT_FALSE(notice->gameObject().activeSelf());
    EXPECT_EQ(rect->anchoredPosition().y, -100);
    // The fade ends on the same frame as the drift: the hidden notice is back at full opacity.
    EXPECT_EQ(group->alpha, 1);
    // Further frames show that no leftover fade changes the opacity after the notice has hidden.
    Frames(5);
    EXPECT_EQ(group->alpha, 1);
}

TEST_F(DialogFloatingTextTest, HidingTheNoticeRestoresFullOpacity) {
    notice->OnSetup("hidden half way");
    Frames(30);
    ASSERT_LT(group->alpha, 1);
    // Hidden from outside while the fade is under way, so the reset cannot come from the animation
    // reaching its end.
    notice->gameObject().SetActive(false);
    EXPECT_EQ(group->alpha, 1);
}

TEST_F(DialogFloatingTextTest, ASecondNoticeReplacesTheFirstFromTheStartAtFullOpacity) {
    notice->OnSetup("first");
    Frames(40);
    notice->OnSetup("second");
    EXPECT_EQ(notice->_txt_MessageShow->text, "second");
    EXPECT_EQ(rect->anchoredPosition().y, -100);
    EXPECT_EQ(group->alpha, 1);
    // 80 frames after the first notice began, but only 40 into the second.
    Frames(40);  // the first notice's end passes without hiding the second
    EXPECT_TRUE(notice->gameObject().activeSelf());
    EXPECT_GT(group->alpha, 0);
    // This brings the second notice to 61 frames of its own, so it ends on its own time.
    Frames(21);
    EXPECT_FALSE(notice->gameObject().activeSelf());
    EXPECT_EQ(rect->anchoredPosition().y, -100);
    EXPECT_EQ(group->alpha, 1);
}

TEST_F(DialogFloatingTextTest, RunsOnGameTime) {
    engine::Time::SetTimeScale(0);
    notice->OnSetup("paused");
    // At time scale 0 these frames add no game time. The notice stays at its start and still needs
    // its full 61 frames afterwards.
    Frames(120);
    EXPECT_TRUE(notice->gameObject().activeSelf());
    EXPECT_EQ(rect->anchoredPosition().y, -100);
    engine::Time::SetTimeScale(1);
    Frames(61);
    EXPECT_FALSE(notice->gameObject().activeSelf());
}

}  // namespace
}  // namespace Varnexa
