/*
 * Opens the settings dialog, fires its buttons' click handlers directly and checks the effects:
 * the stored value, the icon's sprite, the click sound and the short punch of the icon. Stored
 * values are read both through the settings getters and from the recorded preference writes, so a
 * change that stays in memory is noticed. Opening and closing are animated, so the tests step
 * frames after each before relying on the result.
 */
#include "game/dialog/dialog_setting.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/prefs/prefs.hpp"
#include "engine/tween/tween.hpp"
#include "tests/game/dialog/dialog_scene.hpp"

namespace Varnexa {
namespace {

// Holds pointers to members instead of to objects, so one loop can reach any row's button and icon
// on whichever dialog is open. The stored value is a function because it has to be read again
// after each tap.
struct Row {
    const char* name;
    engine::Ref<engine::Button> DialogSetting::*button;
    engine::Ref<engine::Image> DialogSetting::*icon;
    bool (*stored)();
    const char* on;
    const char* off;
};

// The expected sprites are written out here and not taken from DialogSetting::Rows, so a wrong
// path in the dialog's own table shows up as a mismatch. The lambdas select the reading form of
// the setting functions, which can also be called with a value to store.
const Row kRows[] = {
    {"effect", &DialogSetting::_btnEffect, &DialogSetting::_iconEffect,
     [] { return GameSettingMgr::_Effect(); }, "Sprites/UI/effect_on.svg", "Sprites/UI/effect_off.svg"},
    {"flash", &DialogSetting::_btnFlash, &DialogSetting::_iconFlash, [] { return GameSettingMgr::_Flash(); },
     "Sprites/UI/flash_on.svg", "Sprites/UI/flash_off.svg"},
    {"vibrate", &DialogSetting::_btnHaptic, &DialogSetting::_iconHaptic,
     [] { return GameSettingMgr::_Vibrate(); }, "Sprites/UI/vibrate_on.svg", "Sprites/UI/vibrate_off.svg"},
    {"infinity", &DialogSetting::_btnInfinity, &DialogSetting::_iconInfinity,
     [] { return GameSettingMgr::_Infinity(); }, "Sprites/UI/infinity_on.svg", "Sprites/UI/infinity_off.svg"},
    {"sound", &DialogSetting::_btnSound, &DialogSetting::_iconSound, [] { return GameSettingMgr::_Sound(); },
     "Sprites/UI/sound_on.svg", "Sprites/UI/sound_off.svg"},
    {"reduce flashing", &DialogSetting::_btnReduceFlash, &DialogSetting::_iconReduceFlash,
     [] { return GameSettingMgr::_ReduceFlash(); }, "Sprites/UI/calm_on.svg", "Sprites/UI/calm_off.svg"},
};

class DialogSettingTest : public testing::DialogScene {
protected:
    // Steps past the pop, so taps do not overlap with the opening. Calling it again after a hide
    // returns the same dialog object, set up afresh.
    DialogSetting& Open() {
        dialogs->ShowDialog(DialogIndex::DialogSetting);
        Frames(30);
        return Dialog<DialogSetting>(DialogIndex::DialogSetting);
    }
    // The stored document as last written to the preferences store.
    std::string StoredDocument() const {
        // Later writes replace earlier ones, so the last document wins. The result is empty if the
        // document was never written.
        std::string doc;
        for (const auto& e : Events("prefs")) {
            if (e["key"] == "DataPlayer") doc = e["value"];
        }
        return doc;
    }
};

TEST_F(DialogSettingTest, EachIconShowsItsStoredStateAndTwoTapsRestoreValueAndIcon) {
    // Two mixes of stored states, so every icon is seen both on and off.
    for (bool first : {true, false}) {
        // The first mix has infinity and flash on with effect and vibrate off, and the second is
        // the reverse. Sound and reduced flashing are not set here, so they start from whatever is
        // stored, and the two taps show their other state.
        SetSettings(/*infinity*/ first, /*effect*/ !first, /*flash*/ first, /*vibrate*/ !first);
        DialogSetting& dialog = Open();
        for (const Row& row : kRows) {
            SCOPED_TRACE(std::string(row.name) + (first ? " first mix" : " second mix"));
            engine::Image& icon = *(dialog.*row.icon);
            // Read once before tapping, because both later checks are relative to it: one tap must
            // give the opposite and two must give it back.
            bool before = row.stored();
            EXPECT_EQ(icon.sprite, before ? row.on : row.off);

            (dialog.*row.button)->onClick.Invoke();
            EXPECT_EQ(row.stored(), !before);
            EXPECT_EQ(icon.sprite, !before ? row.on : row.off);

            (dialog.*row.button)->onClick.Invoke();
            EXPECT_EQ(row.stored(), before);
            EXPECT_EQ(icon.sprite, before ? row.on : row.off);
            // Lets this icon's punch end before the next row is tapped.
            Frames(20);
        }
        // The dialog has to close between mixes, so that the next opening sets its icons from the
        // newly stored values.
        dialogs->HideDialog(DialogIndex::DialogSetting);
        Frames(30);
    }
}

// Every row of the dialog's table reaches the template: a button and an icon that toggle its
// stored setting, whatever rows are added later.
TEST_F(DialogSettingTest, EveryRowOfTheTableHasAButtonAndAnIconThatToggleItsSetting) {
    DialogSetting& dialog = Open();
    // An empty table would let the loop below pass without checking anything.
    ASSERT_FALSE(DialogSetting::Rows().empty());
    for (const DialogSetting::Row& row : DialogSetting::Rows()) {
        SCOPED_TRACE(row.name);
        // Stops the test on a missing button or icon, since the lines below dereference both.
        ASSERT_TRUE(dialog.*row.button);
        ASSERT_TRUE(dialog.*row.icon);
        EXPECT_EQ((dialog.*row.button)->gameObject().name(), std::string("Btn") + row.name);
        bool before = row.stored();
        (dialog.*row.button)->onClick.Invoke();
        EXPECT_EQ(row.stored(), !before);
        // One tap flips the setting, so the icon must show the opposite of the earlier state: a
        // setting that was on now shows the off sprite.
        EXPECT_EQ((dialog.*row.icon)->sprite, (dialog.*(before ? row.spriteOff : row.spriteOn)).Path());
        // Two empty or identical paths would satisfy the sprite check above without the icon ever
        // changing, so both cases are ruled out.
        EXPECT_FALSE((dialog.*row.spriteOn).Path().empty());
        EXPECT_NE((dialog.*row.spriteOn).Path(), (dialog.*row.spriteOff).Path());
    }
    for (const auto& e : Events("log")) EXPECT_NE(e["level"], "error") << e.dump();
}

TEST_F(DialogSettingTest, SoundAndReducedFlashingAreStored) {
    DialogSetting& dialog = Open();
    // The starting values are asserted because the taps only toggle: sound going to false and
    // reduced flashing to 1 depend on them.
    EXPECT_TRUE(GameSettingMgr::_Sound());
    EXPECT_FALSE(GameSettingMgr::_ReduceFlash()) << "off until the player asks for it";
    dialog._btnSound->onClick.Invoke();
    dialog._btnReduceFlash->onClick.Invoke();
    EXPECT_NE(StoredDocument().find(R"("sound":false)"), std::string::npos) << StoredDocument();
    // Reduced flashing has a preferences key of its own: the document stays as older builds read it.
    EXPECT_EQ(engine::Prefs::GetInt("reduce_flash"), 1);
    EXPECT_EQ(StoredDocument().find("reduceflash"), std::string::npos) << StoredDocument();
    // Two buttons were tapped but only one is the sound, so the topic is published exactly once.
    EXPECT_EQ(TopicCount("OnChangeSound"), 1);
}

TEST_F(DialogSettingTest, ATapStoresTheSettingAndClicks) {
    SetSettings(false, true, true, true);
    DialogSetting& dialog = Open();
    size_t clicks = Clicks();
    // SetSettings may already have written the document. Comparing counts proves that the tap
    // itself caused a write, and that the text checked below is not left over from the
    // preparation.
    size_t writes = Events("prefs").size();
    dialog._btnEffect->onClick.Invoke();
    EXPECT_EQ(Clicks(), clicks + 1);
    ASSERT_GT(Events("prefs").size(), writes);
    EXPECT_NE(StoredDocument().find("\"effect\":false"), std::string::npos) << StoredDocument();
    dialog._btnInfinity->onClick.Invoke();
    EXPECT_NE(StoredDocument().find("\"infinity\":true"), std::string::npos) << StoredDocument();
}

TEST_F(DialogSettingTest, ASecondQuickTapRestartsThePunchAndTheIconSettlesAtRest) {
    SetSettings(false, true, true, true);
    DialogSetting& dialog = Open();
    engine::GameObject& icon = dialog._iconFlash->gameObject();
    // Taken before the first tap, as the scale is displaced during a punch and could not serve as
    // the resting value later.
    engine::Vector3 rest = icon.localScale();
    dialog._btnFlash->onClick.Invoke();
    Frames(4);  // mid-punch
    // Makes sure the icon really is displaced; otherwise the later check that it starts from rest
    // would pass without a restart.
    ASSERT_NE(icon.localScale().x, rest.x);
    dialog._btnFlash->onClick.Invoke();
    // The running punch is replaced, not joined by a second one. Two tweens on one scale would
    // fight and could leave the icon at the wrong size.
    EXPECT_EQ(engine::Tweens::TweensOf(icon), 1);
    EXPECT_EQ(icon.localScale().x, rest.x);  // the new punch swings from rest, not from mid-swing
    // Flash started on, so two taps bring back both the value and the sprite even though the first
    // punch was cut short.
    EXPECT_TRUE(GameSettingMgr::_Flash());
    EXPECT_EQ(dialog._iconFlash->sprite, "Sprites/UI/flash_on.svg");
    Frames(4);
    EXPECT_NE(icon.localScale().x, rest.x);  // punching again
    Frames(10);                              // 0.15 s after the second tap
    EXPECT_EQ(engine::Tweens::TweensOf(icon), 0);
    EXPECT_EQ(icon.localScale().x, rest.x);
    EXPECT_EQ(icon.localScale().y, rest.y);
}

TEST_F(DialogSettingTest, ThePunchRunsOnGameTime) {
    SetSettings(false, true, true, true);
    DialogSetting& dialog = Open();
    engine::GameObject& icon = dialog._iconHaptic->gameObject();
    engine::Vector3 rest = icon.localScale();
    engine::Time::SetTimeScale(0);
    dialog._btnHaptic->onClick.Invoke();
    Frames(20);
    EXPECT_EQ(icon.localScale().x, rest.x);
    // The tween exists but does not advance: the tap was taken, and only its motion is held by the
    // stopped game time.
    EXPECT_EQ(engine::Tweens::TweensOf(icon), 1);
    engine::Time::SetTimeScale(1);
    Frames(20);
    EXPECT_EQ(engine::Tweens::TweensOf(icon), 0);
}

TEST_F(DialogSettingTest, CloseHidesTheDialogWithAClick) {
    DialogSetting& dialog = Open();
    size_t clicks = Clicks();
    dialog._btnExit->onClick.Invoke();
    Frames(30);
    EXPECT_EQ(Clicks(), clicks + 1);
    // Each phase appears once and in this order. The last one is logged only when the pop-out
    // ends, hence the frames stepped after the tap.
    EXPECT_EQ(Phases("DialogSetting"),
              (std::vector<std::string>{"setup", "show", "shown", "hide", "hidden"}));
    EXPECT_FALSE(dialog.gameObject().activeSelf());
}

TEST_F(DialogSettingTest, ASettingChangedElsewhereIsShownAtTheNextOpening) {
    SetSettings(false, true, true, true);
    DialogSetting& dialog = Open();
    EXPECT_EQ(dialog._iconInfinity->sprite, "Sprites/UI/infinity_off.svg");
    dialogs->HideDialog(DialogIndex::DialogSetting);
    Frames(30);
    // Changes the value behind the hidden dialog's back, so only a fresh setup at the next opening
    // can bring the icon in line.
    GameSettingMgr::_Infinity(true);
    Open();
    // The reference from the first opening is still valid, because the manager reuses the dialog
    // instead of making a new one.
    EXPECT_EQ(dialog._iconInfinity->sprite, "Sprites/UI/infinity_on.svg");
}

}  // namespace
}  // namespace Varnexa
