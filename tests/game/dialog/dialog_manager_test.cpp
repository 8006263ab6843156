/*
 * Drives a DialogManager frame by frame and checks which dialogs are listed as shown, which one is
 * current, and when setup, show and hide steps run. Dialogs are built from templates registered by
 * index name, and the recording ones append their hooks to one shared list that the tests read
 * back. Showing and hiding change the manager's lists during the call, while animations,
 * completion hooks and callbacks need further frames, so the number of frames stepped between a
 * call and its checks matters. An ad manager substitute sits beside the dialog manager and can
 * hold back the callback that a pop waits for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/content.hpp"
#include "content/dialogs/dialogs.hpp"
#include "content/ui_builder.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/templates.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/dialog/base/dialog_manager.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace Varnexa {
namespace {

// Shared by all recording dialogs, so the order of steps across different dialogs is kept. It
// outlives a single fixture, which is why SetUp empties it.
std::vector<std::string> events;  // "<dialog>.<step>(<record>)@<frame>"

// Tags a show request, so a test can tell from the recorded setup which request's record reached
// the dialog.
struct NamedParam : DialogParam {
    explicit NamedParam(std::string n) : name(std::move(n)) {}
    std::string name;
};

class RecordingDialog : public BaseDialog {
public:
    std::string name;
    void OnSetup(std::shared_ptr<DialogParam> param) override {
        // A null record and a record of another type both give a null pointer here, so either is
        // written as "none".
        auto* named = dynamic_cast<NamedParam*>(param.get());
        Record("OnSetup(" + (named ? named->name : std::string("none")) + ")");
    }
    void OnShowComplete() override { Record("OnShowComplete"); }
    void OnHideComplete() override { Record("OnHideComplete"); }

private:
    // The frame is read when the hook runs, not when the dialog was requested. A setup with record
    // "a" on frame 5 becomes "DialogSetting.OnSetup(a)@5".
    void Record(const std::string& step) {
        events.push_back(name + "." + step + "@" + std::to_string(engine::Time::frameCount()));
    }
};

void RegisterRecordingDialog(DialogIndex index) {
    std::string name(ToString(index));
    // The builder runs later, when a dialog is first made, so it captures the name by value; a
    // reference to the local would dangle by then.
    engine::Templates::Register("Dialog/" + name, [name](engine::GameObject& root) {
        auto& animation = content::DialogFrame(root, name.c_str(), {600, 600});
        auto& dialog = root.AddComponent<RecordingDialog>();
        dialog.name = name;
        // The dialog and the animated panel are separate components joined by this reference, and
        // the fixture's Scale also reaches the panel through it.
        dialog.baseDialogAnimation = engine::Ref<BaseDialogAnimation>(&animation);
    });
}

// Holds the interstitial check open while `hold` is set, and counts the checks.
class HeldInterstitial : public AdMgr {
public:
    bool hold = false;
    int checks = 0;
    // The callback of a held check. The show that asked for it stays stalled until a test takes
    // this out and calls it.
    Action pending;
    void OnInterstitialView(Action onShowAdCompleted) override {
        // Counted before the branch, so held and forwarded checks both show up in the total.
        ++checks;
        if (hold) {
            pending = std::move(onShowAdCompleted);
        } else {
            AdMgr::OnInterstitialView(std::move(onShowAdCompleted));
        }
    }
};

// A dialog whose panel fades instead of popping, and which asks for an interstitial check.
void RegisterFadingDialog(DialogIndex index) {
    std::string name(ToString(index));
    engine::Templates::Register("Dialog/" + name, [name](engine::GameObject& root) {
        content::ui::StretchRoot(root);
        engine::GameObject& panel = content::ui::Rect(root, "BaseDialogAnimation", {0, 0}, {600, 600});
        auto& group = panel.AddComponent<engine::CanvasGroup>();
        // Starts transparent, so an alpha of 0 after some frames means the fade has not advanced,
        // and 1 means it has finished.
        group.alpha = 0;
        auto& animation = panel.AddComponent<BaseDialogAnimFade>();
        animation.canvasGroup = engine::Ref<engine::CanvasGroup>(&group);
        // Set although the fade is expected not to act on it. With the flag off, a count of zero
        // checks would prove nothing about the fade.
        animation.isShowInterWhenShow = true;
        auto& dialog = root.AddComponent<RecordingDialog>();
        dialog.name = name;
        dialog.baseDialogAnimation = engine::Ref<BaseDialogAnimation>(&animation);
    });
}

// Builds a portrait world with an event system, a canvas holding the dialog anchor, and one object
// carrying both managers. The raw pointers refer to objects owned by the world, so they are good
// only as long as it lives.
class DialogManagerTest : public engine::testing::WorldTest {
protected:
    DialogManagerTest() : WorldTest(engine::RunSetup().WithScreen(1080, 1920)) {}

    DialogManager* mgr = nullptr;
    engine::GameObject* anchor = nullptr;

    void SetUp() override {
        events.clear();
        // The content templates go in first, and the two recording ones then take over the names
        // DialogSetting and DialogInfor. In the reverse order those tests would get the content
        // dialogs and record nothing. DialogRate and DialogGiftWeapon keep their content
        // templates.
        content::RegisterTemplates();
        RegisterRecordingDialog(DialogIndex::DialogSetting);
        RegisterRecordingDialog(DialogIndex::DialogInfor);
        // Needed by the rate prompt test, which closes the dialog with real pointer input instead
        // of calling the manager.
        world.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
        engine::GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        anchor = &content::ui::Stretched(canvas, "Dialogs");
        engine::GameObject& managers = world.CreateObject("Managers");
        mgr = &managers.AddComponent<DialogManager>();
        mgr->anchorView = engine::Ref<engine::GameObject>(anchor);
        ads = &managers.AddComponent<HeldInterstitial>();
    }
    HeldInterstitial* ads = nullptr;
    // Works only for a dialog that has been shown at least once: the manager adds the entry on
    // first show, and at() throws for a missing one.
    BaseDialog& Dialog(DialogIndex index) { return *mgr->dicDialog.at(index); }
    // Reads the animated panel, not the dialog's root, because the pop scales the panel from 0 to
    // 1.
    float Scale(DialogIndex index) { return Dialog(index).baseDialogAnimation->gameObject().localScale().x; }
    // Turns the manager's references into plain pointers in the same order, so a test can compare
    // both the members and their order in one check.
    std::vector<BaseDialog*> Shown() const {
        std::vector<BaseDialog*> out;
        for (const auto& d : mgr->dialogShows) out.push_back(d.Get());
        return out;
    }
    std::string At(int64_t frame) const { return "@" + std::to_string(frame); }
};

// Setup belongs to the call itself, while the pop belongs to later frames. The frame count is
// taken before the call to prove that setup was not put off.
TEST_F(DialogManagerTest, FirstShowSetsUpNowAndAnimatesFromTheNextFrame) {
    int64_t f0 = engine::Time::frameCount();
    bool called = false;
    mgr->ShowDialog(DialogIndex::DialogSetting, std::make_shared<NamedParam>("a"),
                    [&](const std::any&) { called = true; });
    ASSERT_EQ(events, std::vector<std::string>{"DialogSetting.OnSetup(a)" + At(f0)});
    EXPECT_TRUE(Dialog(DialogIndex::DialogSetting).gameObject().activeSelf());
    EXPECT_EQ(Shown(), std::vector<BaseDialog*>{&Dialog(DialogIndex::DialogSetting)});
    // The dialog is an instance of its template, so its object name carries the clone suffix and
    // not just the index name.
    EXPECT_EQ(mgr->GetNameCurrentDialog(), "DialogSetting(Clone)");
    EXPECT_FLOAT_EQ(Scale(DialogIndex::DialogSetting), 0);
    Frames(1);
    EXPECT_FLOAT_EQ(Scale(DialogIndex::DialogSetting), 0);  // the pop starts on frame 1, runs from frame 2
    // With 0.25 s being 15 frames, the pop runs from frame 1 to frame 16. These 9 frames bring the
    // count to 10, part way through, and the 6 below bring it to 16, the frame on which the show
    // completes.
    Frames(9);
    EXPECT_GT(Scale(DialogIndex::DialogSetting), 0);
    Frames(6);  // frame 1 + 0.25 s
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(Scale(DialogIndex::DialogSetting), 1);
    EXPECT_EQ(events.back(), "DialogSetting.OnShowComplete" + At(f0 + 16));
}

// Showing the dialog that is already up closes it first and then opens it again, so the second
// request needs time for a full pop-out and a full pop-in. The 40 frames below cover both.
TEST_F(DialogManagerTest, ShowingTheCurrentDialogAgainSetsItUpAgainWithTheNewRecord) {
    int first = 0, second = 0;
    mgr->ShowDialog(DialogIndex::DialogSetting, std::make_shared<NamedParam>("a"),
                    [&](const std::any&) { ++first; });
    Frames(20);
    // Drops the steps of the first opening, so the exact count of three below covers the reopening
    // alone.
    events.clear();
    mgr->ShowDialog(DialogIndex::DialogSetting, std::make_shared<NamedParam>("b"),
                    [&](const std::any&) { ++second; });
    Frames(40);
    // The hide's completion sets it up again before the dialog's own hide hook runs.
    ASSERT_EQ(events.size(), 3u);
    // Cuts the recorded step at the '@', leaving the frame out of the comparison; only the order
    // of steps matters here.
    EXPECT_EQ(events[0].substr(0, events[0].find('@')), "DialogSetting.OnSetup(b)");
    EXPECT_EQ(events[1].substr(0, events[1].find('@')), "DialogSetting.OnHideComplete");
    EXPECT_EQ(events[2].substr(0, events[2].find('@')), "DialogSetting.OnShowComplete");
    // The first request's callback was used up by the first opening and must not run again when
    // the same dialog reopens.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(Dialog(DialogIndex::DialogSetting).gameObject().activeSelf());
    EXPECT_EQ(Shown(), std::vector<BaseDialog*>{&Dialog(DialogIndex::DialogSetting)});
    EXPECT_EQ(mgr->currentDialog.Get(), &Dialog(DialogIndex::DialogSetting));
}

// The replaced dialog leaves the shown list during the call, but its object stays active until its
// pop-out ends. List membership and active state therefore disagree for a while, and both are
// checked.
TEST_F(DialogManagerTest, ShowingAnotherReplacesTheCurrentOne) {
    mgr->ShowDialog(DialogIndex::DialogSetting);
    Frames(20);
    mgr->ShowDialog(DialogIndex::DialogInfor);
    EXPECT_EQ(Shown(), std::vector<BaseDialog*>{&Dialog(DialogIndex::DialogInfor)});
    // In front of the other.
    EXPECT_GT(Dialog(DialogIndex::DialogInfor).gameObject().GetSiblingIndex(),
              Dialog(DialogIndex::DialogSetting).gameObject().GetSiblingIndex());
    Frames(10);
    EXPECT_TRUE(Dialog(DialogIndex::DialogSetting).gameObject().activeSelf());  // still shrinking
    // Now 20 frames after the call, which is longer than either the pop-out of the old dialog or
    // the pop-in of the new one.
    Frames(10);
    EXPECT_FALSE(Dialog(DialogIndex::DialogSetting).gameObject().activeSelf());
    EXPECT_TRUE(Dialog(DialogIndex::DialogInfor).gameObject().activeSelf());
    EXPECT_FLOAT_EQ(Scale(DialogIndex::DialogInfor), 1);
}

// A hide in progress ends by deactivating the dialog. If that ending also applied to the later
// show, the dialog would vanish while still listed as current. Both callbacks have to run, and the
// dialog has to end up active at full scale.
TEST_F(DialogManagerTest, ADialogShownAgainWhileClosingStaysUp) {
    mgr->ShowDialog(DialogIndex::DialogSetting);
    Frames(20);
    bool hidden = false;
    mgr->HideDialog(DialogIndex::DialogSetting, [&] { hidden = true; });
    Frames(5);  // still shrinking
    bool shown = false;
    mgr->ShowDialog(DialogIndex::DialogSetting, std::make_shared<NamedParam>("again"),
                    [&](const std::any&) { shown = true; });
    Frames(40);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(shown);
    BaseDialog& dialog = Dialog(DialogIndex::DialogSetting);
    EXPECT_TRUE(dialog.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(Scale(DialogIndex::DialogSetting), 1);
    EXPECT_EQ(mgr->currentDialog.Get(), &dialog);
    EXPECT_EQ(Shown(), std::vector<BaseDialog*>{&dialog});
    // And it still closes normally afterwards.
    mgr->HideDialog(DialogIndex::DialogSetting);
    // Shows that the interrupted hide left nothing behind that would block or undo a later one.
    Frames(20);
    EXPECT_FALSE(dialog.gameObject().activeSelf());
    EXPECT_TRUE(Shown().empty());
}

// The reopening of DialogSetting waits for its pop-out, and DialogInfor is requested during that
// wait. When the pop-out ends, the waiting record "b" must not be handed to whichever dialog is
// current by then, and DialogSetting must not come back.
TEST_F(DialogManagerTest, AReopenOvertakenByAnotherDialogLeavesThatDialogAlone) {
    mgr->ShowDialog(DialogIndex::DialogSetting, std::make_shared<NamedParam>("a"));
    Frames(20);
    int reopenCalls = 0;
    mgr->ShowDialog(DialogIndex::DialogSetting, std::make_shared<NamedParam>("b"),
                    [&](const std::any&) { ++reopenCalls; });
    Frames(5);  // closing before it reopens
    int inforCalls = 0;
    mgr->ShowDialog(DialogIndex::DialogInfor, std::make_shared<NamedParam>("c"),
                    [&](const std::any&) { ++inforCalls; });
    // Long enough for the old pop-out, a reopening if one were wrongly made, and the new dialog's
    // pop.
    Frames(60);
    std::vector<std::string> steps;
    for (const auto& e : events) steps.push_back(e.substr(0, e.find('@')));
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "DialogInfor.OnSetup(c)"), 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "DialogInfor.OnSetup(b)"), 0);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "DialogInfor.OnShowComplete"), 1);
    EXPECT_EQ(inforCalls, 1);
    // An overtaken request is dropped together with its callback; the callback does not run late
    // or on behalf of the other dialog.
    EXPECT_EQ(reopenCalls, 0);
    EXPECT_FALSE(Dialog(DialogIndex::DialogSetting).gameObject().activeSelf());
    EXPECT_TRUE(Dialog(DialogIndex::DialogInfor).gameObject().activeSelf());
    EXPECT_FLOAT_EQ(Scale(DialogIndex::DialogInfor), 1);
    EXPECT_EQ(Shown(), std::vector<BaseDialog*>{&Dialog(DialogIndex::DialogInfor)});
}

// The failure has to come before any state is touched: the current dialog, the shown list and the
// table of made dialogs stay as they were, and no entry is created for the missing dialog.
TEST_F(DialogManagerTest, HidingADialogNeverMadeFailsAndChangesNothing) {
    mgr->ShowDialog(DialogIndex::DialogSetting);
    Frames(20);
    BaseDialog* current = mgr->currentDialog.Get();
    EXPECT_THROW(mgr->HideDialog(DialogIndex::DialogInfor), std::out_of_range);
    EXPECT_EQ(mgr->currentDialog.Get(), current);
    EXPECT_EQ(Shown(), std::vector<BaseDialog*>{current});
    EXPECT_EQ(mgr->dicDialog.size(), 1u);
    // Gives a wrongly started hide time to finish, which the checks made straight after the throw
    // could not reveal.
    Frames(20);
    EXPECT_TRUE(current->gameObject().activeSelf());
}

TEST_F(DialogManagerTest, HideLeavesNoCurrentDialogEvenWithOneStackedBelow) {
    mgr->ShowDialog(DialogIndex::DialogSetting);
    Frames(20);
    // Unlike ShowDialog, this keeps the dialog underneath in the shown list, so two are listed.
    mgr->ShowDialogBack(DialogIndex::DialogInfor, nullptr, nullptr);
    EXPECT_EQ(Shown().size(), 2u);
    bool hidden = false;
    // Called on the same frame as the show, before the new dialog's pop has started. The hide
    // still has to complete and call back.
    mgr->HideDialog(DialogIndex::DialogInfor, [&] { hidden = true; });
    // The dialog below stays up and listed but is not promoted to current, so code that asks for
    // the current dialog must accept null here, and the name comes back empty.
    EXPECT_EQ(mgr->currentDialog.Get(), nullptr);
    EXPECT_EQ(mgr->GetNameCurrentDialog(), "");
    Frames(20);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(Dialog(DialogIndex::DialogInfor).gameObject().activeSelf());
    EXPECT_EQ(Shown(), std::vector<BaseDialog*>{&Dialog(DialogIndex::DialogSetting)});
    EXPECT_TRUE(Dialog(DialogIndex::DialogSetting).gameObject().activeSelf());
}

// Unlike HideDialog, this does not leave the object active for a pop-out. The hide completion
// still arrives within later frames, although the object is already inactive.
TEST_F(DialogManagerTest, HideAllDeactivatesAtOnceAndTheHooksStillRun) {
    mgr->ShowDialog(DialogIndex::DialogSetting);
    Frames(20);
    events.clear();
    mgr->HideAllDialog();
    EXPECT_FALSE(Dialog(DialogIndex::DialogSetting).gameObject().activeSelf());
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(mgr->currentDialog.Get(), nullptr);
    Frames(20);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].substr(0, events[0].find('@')), "DialogSetting.OnHideComplete");
}

TEST_F(DialogManagerTest, RatePromptClosesFromItsOwnButton) {
    // Uses the content template, so the button's path and its wiring to the manager are tested
    // along with the dialog.
    mgr->ShowDialog(DialogIndex::DialogRate);
    Frames(20);
    engine::GameObject* button =
        Dialog(DialogIndex::DialogRate).gameObject().Find("BaseDialogAnimation/BtnClose");
    ASSERT_NE(button, nullptr);
    // The press must land on the button where it is actually laid out, so its screen point is read
    // after the pop has finished and the panel is at full size.
    float x, y;
    ASSERT_TRUE(button->GetComponent<engine::RectTransform>()->TryGetScreenPoint(x, y));
    // Press and release each get their own input frame and world step, because a click is made of
    // a press seen on one frame and a release on a later one.
    engine::Input::BeginFrame();
    engine::Input::PointerDown({x, y});
    world.Step(kFrame);
    engine::Input::BeginFrame();
    engine::Input::PointerUp({x, y});
    world.Step(kFrame);
    // Checked right after the release: the current dialog is cleared at once, while the object
    // waits for the pop-out that the following frames cover.
    EXPECT_EQ(mgr->currentDialog.Get(), nullptr);
    Frames(20);
    EXPECT_FALSE(Dialog(DialogIndex::DialogRate).gameObject().activeSelf());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(DialogManagerTest, GiftOfferPopsInOnceTheInterstitialCheckCallsBack) {
    // With no ad network the check calls back at once, so the pop runs as if no check were asked.
    mgr->ShowDialog(DialogIndex::DialogGiftWeapon);
    EXPECT_TRUE(Dialog(DialogIndex::DialogGiftWeapon).baseDialogAnimation->isShowInterWhenShow);
    EXPECT_FLOAT_EQ(Scale(DialogIndex::DialogGiftWeapon), 0);
    // One frame more than the 16 an ordinary pop takes, so an added wait for the check would leave
    // the scale short of 1.
    Frames(17);
    EXPECT_FLOAT_EQ(Scale(DialogIndex::DialogGiftWeapon), 1);
}

TEST_F(DialogManagerTest, ADialogAskingForAnInterstitialWaitsAtScaleZeroUntilTheCheckCallsBack) {
    ads->hold = true;
    bool shown = false;
    mgr->ShowDialog(DialogIndex::DialogGiftWeapon, nullptr, [&](const std::any&) { shown = true; });
    // Nearly twice the length of a pop, so a scale still at 0 means that the dialog is waiting and
    // not merely slow.
    Frames(30);
    EXPECT_EQ(ads->checks, 1);
    EXPECT_TRUE(Dialog(DialogIndex::DialogGiftWeapon).gameObject().activeSelf());
    EXPECT_FLOAT_EQ(Scale(DialogIndex::DialogGiftWeapon), 0);
    EXPECT_FALSE(shown);
    ASSERT_TRUE(ads->pending);
    // Moved out before the call, so a new check made while the callback runs could be stored
    // without overwriting the function being executed.
    Action done = std::move(ads->pending);
    done();
    // The pop's 16 frames are counted from the callback; the 30 frames spent waiting give it no
    // head start.
    Frames(16);
    EXPECT_FLOAT_EQ(Scale(DialogIndex::DialogGiftWeapon), 1);
    EXPECT_TRUE(shown);
}

TEST_F(DialogManagerTest, ThePopIgnoresTheTimeScaleTheFadeFollowsItAndSkipsTheCheck) {
    // Registered after the content templates, so DialogExit is built with the fading panel for
    // this test only.
    RegisterFadingDialog(DialogIndex::DialogExit);
    // Stays at 0 through both shows. The pop completes anyway, while the fade cannot move until
    // the scale returns to 1.
    engine::Time::SetTimeScale(0);
    bool popped = false;
    mgr->ShowDialog(DialogIndex::DialogSetting, nullptr, [&](const std::any&) { popped = true; });
    Frames(17);
    EXPECT_TRUE(popped);
    EXPECT_FLOAT_EQ(Scale(DialogIndex::DialogSetting), 1);

    bool faded = false;
    mgr->ShowDialog(DialogIndex::DialogExit, nullptr, [&](const std::any&) { faded = true; });
    auto* group =
        Dialog(DialogIndex::DialogExit).baseDialogAnimation->gameObject().GetComponent<engine::CanvasGroup>();
    Frames(30);
    EXPECT_EQ(ads->checks, 0);                           // a fade never asks for an interstitial
    EXPECT_FLOAT_EQ(Scale(DialogIndex::DialogExit), 1);  // full size: the fade alone shows it
    EXPECT_FLOAT_EQ(group->alpha, 0);                    // game time stands still
    EXPECT_FALSE(faded);
    EXPECT_FALSE(Dialog(DialogIndex::DialogSetting).gameObject().activeSelf());  // the pop-out ran
    engine::Time::SetTimeScale(1);
    // The fade needs its full length from here, since the 30 frames at time scale 0 counted for
    // nothing.
    Frames(16);
    EXPECT_TRUE(faded);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    mgr->HideDialog(DialogIndex::DialogExit);
    Frames(16);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(Dialog(DialogIndex::DialogExit).gameObject().activeSelf());
}

}  // namespace
}  // namespace Varnexa
