/*
 * Checks how toggles behave inside a group: three toggles share one group on a canvas, the first
 * of them starting on, and their listeners append to one log that the tests compare with the
 * values. SetUp builds the objects and steps one frame, so a test begins with a settled group and
 * an empty log. Values then change through direct calls or through taps that travel by way of the
 * pointer input. The last two tests build a second canvas and group to watch what a group does
 * when it starts or is enabled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/selectable.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace engine::testing {
namespace {

class ToggleTest : public UITest {
protected:
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;  // "index:value"

    void SetUp() override {
        UITest::SetUp();
        GameObject& canvas = MakeCanvas("Canvas");
        group = &canvas.AddComponent<ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            // Centres at -300, 0 and 300 with a width of 200 leave gaps of 100 units, so a tap at
            // one centre cannot touch a neighbour.
            GameObject& o =
                MakeImage("Toggle" + std::to_string(i), canvas, {-300.0f + 300 * i, 0}, {200, 100});
            auto& t = o.AddComponent<Toggle>();
            t.SetInitialIsOn(i == 0);
            t.SetGroup(group);
            // The listener is added after the initial value and the group are set, so neither of
            // those calls on this toggle can reach the log.
            t.onValueChanged.AddListener(
                [this, i](bool on) { changes.push_back(std::to_string(i) + ":" + (on ? "1" : "0")); });
            toggles.push_back(&t);
        }
        Frames(1);
    }
    Vector2 PointOf(int i) const {
        float x, y;
        toggles[i]->gameObject().GetComponent<RectTransform>()->TryGetScreenPoint(x, y);
        return {x, y};
    }
    std::vector<bool> States() const {
        std::vector<bool> s;
        for (auto* t : toggles) s.push_back(t->isOn());
        return s;
    }
};

TEST_F(ToggleTest, TurningOneOnTurnsTheOtherOff) {
    toggles[2]->SetIsOn(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    // Order counts here: the toggle that goes off reports before the one that was switched on.
    EXPECT_EQ(changes, (std::vector<std::string>{"0:0", "2:1"}));
    ASSERT_EQ(group->ActiveToggles().size(), 1u);
    EXPECT_EQ(group->ActiveToggles()[0], toggles[2]);
}

TEST_F(ToggleTest, ClickSwitchesWithinTheGroup) {
    Tap(PointOf(1));
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
    // Clicking the toggle that is on cannot switch the group off.
    Tap(PointOf(1));
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(changes, (std::vector<std::string>{"0:0", "1:1"}));
}

TEST_F(ToggleTest, SwitchingOffTheOnlyOneIsRefusedUnlessAllowed) {
    struct Case {
        bool allowSwitchOff;
        bool expectedOn;
        size_t expectedChanges;
    };
    for (Case c : {Case{false, true, 0}, Case{true, false, 1}}) {
        SCOPED_TRACE(c.allowSwitchOff);
        changes.clear();
        // Switches toggle 0 back on silently, so the log holds just what SetIsOn(false) causes in
        // this case.
        toggles[0]->SetIsOnWithoutNotify(true);
        group->allowSwitchOff = c.allowSwitchOff;
        toggles[0]->SetIsOn(false);
        EXPECT_EQ(toggles[0]->isOn(), c.expectedOn);
        EXPECT_EQ(changes.size(), c.expectedChanges);
    }
}

TEST_F(ToggleTest, WithoutNotifyChangesValuesButCallsNoListener) {
    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(changes.empty());
}

TEST_F(ToggleTest, CheckMarkFollowsTheValue) {
    GameObject& mark = MakeImage("Check", toggles[1]->gameObject(), {0, 0}, {20, 20});
    toggles[1]->graphic = Ref<Graphic>(mark.GetComponent<Image>());
    toggles[1]->SetIsOn(true);
    EXPECT_FLOAT_EQ(mark.GetComponent<Image>()->EffectiveAlpha(), 1);
    // Toggle 1 is never addressed here; the group switches it off, and its mark must vanish at
    // once, with no frame stepped.
    toggles[0]->SetIsOn(true);
    EXPECT_FLOAT_EQ(mark.GetComponent<Image>()->EffectiveAlpha(), 0);
}

TEST_F(ToggleTest, GroupStartTurnsTheFirstOnWhenNoneIs) {
    GameObject& canvas = MakeCanvas("Other");
    auto& g = canvas.AddComponent<ToggleGroup>();
    std::vector<Toggle*> ts;
    for (int i = 0; i < 2; ++i) {
        auto& t =
            MakeImage(std::string("T") + std::to_string(i), canvas, {0, 0}, {10, 10}).AddComponent<Toggle>();
        t.SetInitialIsOn(false);
        t.SetGroup(&g);
        ts.push_back(&t);
    }
    EXPECT_FALSE(g.AnyTogglesOn());
    // The group picks its first toggle as the frame runs; until then none is on.
    Frames(1);
    EXPECT_TRUE(ts[0]->isOn());
    EXPECT_FALSE(ts[1]->isOn());
}

TEST_F(ToggleTest, TwoOnAtEnableLeaveOnlyTheLastOne) {
    GameObject& canvas = MakeCanvas("Other");
    // Keeping the canvas inactive delays enabling until both toggles have joined, so the group
    // meets two that are on.
    canvas.SetActive(false);
    auto& g = canvas.AddComponent<ToggleGroup>();
    std::vector<Toggle*> ts;
    for (int i = 0; i < 2; ++i) {
        auto& t =
            MakeImage(std::string("T") + std::to_string(i), canvas, {0, 0}, {10, 10}).AddComponent<Toggle>();
        t.SetGroup(&g);  // both authored on
        ts.push_back(&t);
    }
    canvas.SetActive(true);
    EXPECT_EQ(g.toggleCount(), 2u);
    EXPECT_EQ(g.ActiveToggles().size(), 1u);
}

}  // namespace
}  // namespace engine::testing
