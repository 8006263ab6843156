/*
 * Drives the view manager through switches between small recording views and checks the order and
 * the frame of each step. Registered templates build the views, the manager creates them under an
 * anchor when needed, and their hooks append to one shared event list. Tests start the manager,
 * let the placeholder fade in, clear the list and then switch while stepping frames. A fade-out
 * takes 9 frames and a fade-in 15, which decides where the tests interrupt.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content.hpp"
#include "content/ui_builder.hpp"
#include "content/views/views.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/templates.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/canvas.hpp"
#include "game/view/base/view_mgr.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace Varnexa {
namespace {

// What the views saw, as "<view>.<step>@<frame>" (and whether they were active then).
std::vector<std::string> events;

struct NamedParam : ParamView {
    std::string name;
};

// Overrides each hook just to record it, with the frame and whether the object was active at that
// moment. The activity flag tells a setup before activation from one after it.
class RecordingView : public BaseView {
public:
    std::string name;
    void On_Setup(std::shared_ptr<ParamView> param) override {
        // A null parameter and one of another type both end up as "none".
        auto* named = dynamic_cast<NamedParam*>(param.get());
        Record("setup(" + (named ? named->name : std::string("none")) + ")");
    }
    void On_Show(const std::any&) override { Record("On_Show"); }
    void On_Hide() override { Record("On_Hide"); }

private:
    void Record(const std::string& step) {
        events.push_back(name + "." + step + "@" + std::to_string(engine::Time::frameCount()) +
                         (gameObject().activeSelf() ? "+active" : "+inactive"));
    }
};

void RegisterRecordingView(ViewIndex index) {
    std::string name(ToString(index));
    // The builder runs later, after this function has returned, so it captures the name by value.
    engine::Templates::Register("View/" + name, [name](engine::GameObject& root) {
        auto& animation = content::ViewFrame(root);
        auto& view = root.AddComponent<RecordingView>();
        view.name = name;
        // The view plays its fades through this reference, so it must be set while the template is
        // built.
        view.baseViewAnimation = engine::Ref<BaseViewAnimation>(&animation);
    });
}

class ViewMgrTest : public engine::testing::WorldTest {
protected:
    ViewMgrTest() : WorldTest(engine::RunSetup().WithScreen(1080, 1920)) {}

    ViewMgr* mgr = nullptr;
    engine::GameObject* anchor = nullptr;

    void SetUp() override {
        // The event list is global and would otherwise carry over from the test before.
        events.clear();
        // Templates are registered before the manager starts, since its start loads them.
        for (ViewIndex index : ViewConfig::viewIndices) RegisterRecordingView(index);
        engine::GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        anchor = &content::ui::Stretched(canvas, "Views");
        engine::GameObject& managers = world.CreateObject("Managers");
        mgr = &managers.AddComponent<ViewMgr>();
        mgr->anchorView = engine::Ref<engine::GameObject>(anchor);
    }
    // Starts the manager and lets the placeholder finish fading in.
    void Init() {
        mgr->OnInit();
        // 20 frames cover the placeholder's 15-frame fade-in; clearing afterwards lets each test
        // start from an empty list.
        Frames(20);
        events.clear();
    }
    // Throws if the view has not been made yet, so a test must switch to it or ask for it first.
    BaseView& View(ViewIndex index) { return *mgr->dictionary_View.at(index); }
    std::string At(int64_t frame) const { return "@" + std::to_string(frame); }
};

TEST_F(ViewMgrTest, InitShowsThePlaceholderAndPreloadsEveryTemplate) {
    mgr->OnInit();
    ASSERT_NE(mgr->nowView(), nullptr);
    // All three templates are loaded, but only the placeholder has been turned into a view.
    EXPECT_EQ(mgr->dictionary_View.size(), 1u);
    EXPECT_EQ(mgr->nowView(), mgr->dictionary_View.at(ViewIndex::EmptyView).Get());
    EXPECT_EQ(mgr->dic_prefabs.size(), 3u);
    for (const auto& [name, prefab] : mgr->dic_prefabs) EXPECT_TRUE(prefab) << name;
    EXPECT_TRUE(mgr->nowView()->gameObject().activeSelf());
    EXPECT_EQ(mgr->nowView()->gameObject().parent(), anchor);
    // 8 of the 15 frames, so the fade must be partway.
    Frames(8);
    float alpha = mgr->nowView()->gameObject().GetComponent<engine::CanvasGroup>()->alpha;
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 1);
}

class ViewMgrTimeScaleTest : public ViewMgrTest, public ::testing::WithParamInterface<float> {};

TEST_P(ViewMgrTimeScaleTest, SwitchTimelineIgnoresTheTimeScale) {
    // Set before the start, so the placeholder's own fade runs under the same scale.
    engine::Time::SetTimeScale(GetParam());
    Init();
    int64_t f0 = engine::Time::frameCount();
    auto param = std::make_shared<NamedParam>();
    param->name = "p";
    mgr->SwitchView(ViewIndex::StartView, param, [&](const std::any&) {
        events.push_back("callback@" + std::to_string(engine::Time::frameCount()));
    });
    // Set up before it was activated, then activated at once.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "StartView.setup(p)" + At(f0) + "+inactive");
    EXPECT_TRUE(View(ViewIndex::StartView).gameObject().activeSelf());
    // One frame short of the 9 that the fade-out takes, so nothing new may have been recorded.
    Frames(8);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(View(ViewIndex::EmptyView).gameObject().activeSelf());
    Frames(1);  // 0.15 s: the outgoing view's On_Hide, still active, then deactivated
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], "EmptyView.On_Hide" + At(f0 + 9) + "+active");
    EXPECT_FALSE(View(ViewIndex::EmptyView).gameObject().activeSelf());
    // 14 frames in all, again one short, which pins the next step to frame 15 exactly.
    Frames(5);
    EXPECT_EQ(events.size(), 2u);
    Frames(1);  // 0.25 s: the switch's callback, then the incoming view's On_Show
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2], "callback" + At(f0 + 15));
    EXPECT_EQ(events[3], "StartView.On_Show" + At(f0 + 15) + "+active");
}

// At a scale of 0 scaled time stands still, so the switch could not finish if it depended on it.
INSTANTIATE_TEST_SUITE_P(TimeScales, ViewMgrTimeScaleTest, ::testing::Values(1.0f, 0.5f, 0.0f));

TEST_F(ViewMgrTest, SwitchToTheCurrentViewDoesNothing) {
    Init();
    mgr->SwitchView(ViewIndex::StartView);
    Frames(20);
    events.clear();
    bool called = false;
    // The callback is dropped as well, so a caller cannot rely on it when the view is already
    // current.
    mgr->SwitchView(ViewIndex::StartView, nullptr, [&](const std::any&) { called = true; });
    Frames(20);
    EXPECT_FALSE(called);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(View(ViewIndex::StartView).gameObject().activeSelf());
}

TEST_F(ViewMgrTest, RapidSwitchesLeaveNoShowForTheViewSkippedOver) {
    Init();
    bool firstCallback = false;
    mgr->SwitchView(ViewIndex::StartView, nullptr, [&](const std::any&) { firstCallback = true; });
    // StartView is still fading in after 5 of its 15 frames, so its callback and On_Show are
    // pending when the next switch comes.
    Frames(5);
    mgr->SwitchView(ViewIndex::PlayView);
    Frames(30);
    EXPECT_FALSE(firstCallback);
    for (const auto& e : events) EXPECT_EQ(e.find("StartView.On_Show"), std::string::npos) << e;
    EXPECT_FALSE(View(ViewIndex::StartView).gameObject().activeSelf());
    EXPECT_FALSE(View(ViewIndex::EmptyView).gameObject().activeSelf());
    EXPECT_TRUE(View(ViewIndex::PlayView).gameObject().activeSelf());
    // Both fades must end at their final values; an interrupted animation left running could hold
    // either view half visible.
    EXPECT_FLOAT_EQ(View(ViewIndex::PlayView).gameObject().GetComponent<engine::CanvasGroup>()->alpha, 1);
    EXPECT_FLOAT_EQ(View(ViewIndex::StartView).gameObject().GetComponent<engine::CanvasGroup>()->alpha, 0);
}

TEST_F(ViewMgrTest, SwitchingBackDuringAFadeOutKeepsTheViewActive) {
    Init();
    mgr->SwitchView(ViewIndex::StartView);
    // The placeholder is 4 frames into its 9-frame fade-out. Its pending hide must be cancelled,
    // or it would be deactivated 5 frames later as the current view.
    Frames(4);
    mgr->SwitchView(ViewIndex::EmptyView);
    Frames(30);
    EXPECT_TRUE(View(ViewIndex::EmptyView).gameObject().activeSelf());
    EXPECT_FLOAT_EQ(View(ViewIndex::EmptyView).gameObject().GetComponent<engine::CanvasGroup>()->alpha, 1);
    for (const auto& e : events) EXPECT_EQ(e.find("EmptyView.On_Hide"), std::string::npos) << e;
}

TEST_F(ViewMgrTest, IsViewMakesTheViewInactiveAndLeavesTheCurrentOne) {
    Init();
    BaseView* before = mgr->nowView();
    // Asking has a side effect: a view that does not exist yet is created, inactive and under the
    // anchor, and the answer is still no.
    EXPECT_FALSE(mgr->IsView(ViewIndex::StartView));
    ASSERT_EQ(mgr->dictionary_View.count(ViewIndex::StartView), 1u);
    EXPECT_FALSE(View(ViewIndex::StartView).gameObject().activeSelf());
    EXPECT_EQ(View(ViewIndex::StartView).gameObject().parent(), anchor);
    EXPECT_EQ(mgr->nowView(), before);
    EXPECT_TRUE(mgr->IsView(ViewIndex::EmptyView));
    // Creating a view this way runs none of its setup, show or hide hooks.
    EXPECT_TRUE(events.empty());
}

TEST_F(ViewMgrTest, HideCurrentViewLeavesNoViewAndTheNextSwitchHidesNothing) {
    Init();
    int calls = 0;
    mgr->HideCurrentView([&](const std::any&) { ++calls; });
    // Hiding takes the same 9 frames as a fade-out, so 10 are enough for the callback.
    Frames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(mgr->nowView(), nullptr);
    EXPECT_FALSE(View(ViewIndex::EmptyView).gameObject().activeSelf());
    for (ViewIndex index : ViewConfig::viewIndices) EXPECT_FALSE(mgr->IsView(index));
    // With no view current, hiding again does nothing at all.
    mgr->HideCurrentView([&](const std::any&) { ++calls; });
    Frames(10);
    EXPECT_EQ(calls, 1);
    events.clear();
    mgr->SwitchView(ViewIndex::StartView);
    Frames(20);
    // No view is current, so the switch has nothing to fade out and no On_Hide may appear.
    for (const auto& e : events) EXPECT_EQ(e.find("On_Hide"), std::string::npos) << e;
}

TEST_F(ViewMgrTest, ViewThatCannotBeMadeFailsBeforeAnythingChanges) {
    Init();
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas capture nothing.
        void (*prepare)();
    };
    const Case cases[] = {
        {"missing template",
         [] {
             // Empties the whole registry and puts back just the placeholder's name, so PlayView
             // has no template.
             engine::Templates::Clear();
             engine::Templates::Register("View/EmptyView", [](engine::GameObject&) {});
         }},
        {"template without a view",
         [] {
             // Runs after the first case has emptied the registry, so this is the only PlayView
             // template; it builds an object without a view component.
             engine::Templates::Register("View/PlayView",
                                         [](engine::GameObject& root) { content::ui::StretchRoot(root); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // The start preloaded this template, and the cached copy would hide the changed registry.
        mgr->dic_prefabs.erase("PlayView");  // force the on-demand load
        BaseView* before = mgr->nowView();
        size_t made = mgr->dictionary_View.size();
        EXPECT_THROW(mgr->SwitchView(ViewIndex::PlayView), std::runtime_error);
        EXPECT_EQ(mgr->nowView(), before);
        // The failed view must not stay in the dictionary, and the current view must be neither
        // replaced nor hidden.
        EXPECT_EQ(mgr->dictionary_View.size(), made);
        EXPECT_TRUE(before->gameObject().activeSelf());
    }
}

}  // namespace
}  // namespace Varnexa
