/*
 * Opens weapons on the play screen inside a test scene and checks the bullet strip, skin column,
 * torch, screen flash, mode toggles and hide button. A test opens a weapon first, then acts
 * through taps, button clicks or topics published on the bus, and steps frames until the timed
 * effects have run. Results are read from the view's own members, the ads double, the preferences
 * and a trace whose torch events carry frame numbers. Delays are counted at 60 frames a second, so
 * 0.05 s is 3 frames.
 */
#include "game/view/play_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "engine/core/log.hpp"
#include "engine/core/templates.hpp"
#include "engine/device/torch.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/view/play_view_param.hpp"
#include "game/view/skin_gun_button.hpp"
#include "tests/engine/prefs/prefs_test_support.hpp"
#include "tests/game/view/view_scene.hpp"

namespace Varnexa {
namespace {

// Declaring an Open here would hide the scene's own overloads, so the using-declaration brings
// them back; the overload below ends by calling one of them with the finished parameter.
class PlayViewTest : public testing::PlayViewScene {
protected:
    using PlayViewScene::Open;
    // Opens the weapon `slug` with `bullets` icons and `skins` skin pictures, and lets it fade in.
    PlayView& Open(const std::string& slug, int bullets,
                   std::optional<std::vector<engine::PictureRef>> skins = {}) {
        auto param = std::make_shared<PlayViewParam>();
        param->_prefabs = engine::Templates::Load("Weapons/" + slug);
        param->numberBullet = bullets;
        param->_skin = std::move(skins);
        return Open(std::move(param));
    }
    // Looks the strip up through `view` on each call, so it follows whichever screen `view` points
    // to at that moment.
    engine::GameObject& Strip() const { return *view->_strip->_parentBullets; }
    // Numbers start at 1, so Skins(2) gives viper9_skin1.svg and viper9_skin2.svg. The file names
    // without their extension are also the preference keys that the skin tests use.
    static std::vector<engine::PictureRef> Skins(int n) {
        std::vector<engine::PictureRef> out;
        for (int i = 1; i <= n; ++i)
            out.emplace_back("Sprites/Weapons/viper9_skin" + std::to_string(i) + ".svg");
        return out;
    }
};

TEST_F(PlayViewTest, AWeaponWithNoBulletsShowsNoIcons) {
    Open("viper9", 0);
    EXPECT_EQ(ActiveChildren(Strip()), 0);
    // The value is the index of the last lit icon, not a count: 7 icons give 6, and an empty strip
    // gives -1.
    EXPECT_EQ(view->NumberBulletActive(), -1);
}

TEST_F(PlayViewTest, A30BulletWeaponThenA7BulletOneShowsExactly7IconsAndReusesTheWeaponObject) {
    Open("hornet", 30);
    EXPECT_EQ(ActiveChildren(Strip()), 30);
    // Kept across Back() to show that leaving the screen only deactivates the weapon object and
    // that a later opening finds the same one.
    engine::GameObject* hornet = view->_currentGun();
    Back();
    EXPECT_FALSE(hornet->activeSelf());
    Open("viper9", 7);
    EXPECT_EQ(Strip().childCount(), 30u);  // none destroyed
    // The strip keeps the 30 icons made for the first weapon and switches 23 of them off.
    EXPECT_EQ(ActiveChildren(Strip()), 7);
    EXPECT_EQ(view->NumberBulletActive(), 6);
    Back();
    Open("hornet", 30);
    EXPECT_EQ(view->_currentGun(), hornet);  // made once, reused
    EXPECT_TRUE(hornet->activeSelf());
    // Three openings of two weapons leave two objects, because the third opening reuses the first
    // one.
    EXPECT_EQ(gameController->childCount(), 2u);
    EXPECT_EQ(view->_weapons->_weaponSpawn.size(), 2u);
}

TEST_F(PlayViewTest, TheSkinColumnIsSizedToTheSkins) {
    struct Case {
        int skins;
        bool shown;
        float height;
    };
    // Both heights fit 280 per skin plus 68: 3 × 280 + 68 = 908 and 280 + 68 = 348. With no skins
    // the column is inactive and its height is not compared.
    for (Case c : {Case{3, true, 908}, Case{1, true, 348}, Case{0, false, 0}}) {
        SCOPED_TRACE(c.skins);
        // Zero skins are passed as an absent list, not as an empty one.
        Open("viper9", 15, c.skins ? std::optional(Skins(c.skins)) : std::nullopt);
        engine::GameObject& column = view->_skins->_tranOption->gameObject();
        EXPECT_EQ(column.activeSelf(), c.shown);
        if (c.shown) {
            EXPECT_FLOAT_EQ(view->_skins->_tranOption->sizeDelta().y, c.height);
            EXPECT_EQ(ActiveChildren(column), c.skins);
        }
        Back();
    }
}

TEST_F(PlayViewTest, SkinsAreLockedOnlyWhileAdsShowAndTheirNameIsNotStored) {
    // Stored before the loop, so skin 2 counts as earned in both passes.
    engine::Prefs::SetString("viper9_skin2", "1");
    for (bool showAds : {false, true}) {
        SCOPED_TRACE(showAds);
        GameSettingMgr::_IsShowAds(showAds);
        Open("viper9", 15, Skins(3));
        engine::GameObject& column = view->_skins->_tranOption->gameObject();
        std::vector<bool> locked;
        for (size_t i = 0; i < 3; ++i)
            locked.push_back(column.GetChild(i)->GetComponent<SkinGunButton>()->Locked());
        // With ads on, the skins without a stored key are locked and skin 2 stays open; with ads
        // off, the missing keys do not matter.
        EXPECT_EQ(locked,
                  (showAds ? std::vector<bool>{true, false, true} : std::vector<bool>{false, false, false}));
        Back();
    }
}

TEST_F(PlayViewTest, AnUnlockedSkinIsPutOnTheWeaponAndALockedOneNeedsTheReward) {
    Open("viper9", 15, Skins(2));
    engine::GameObject& column = view->_skins->_tranOption->gameObject();
    // The renderer belongs to the weapon object, which stays the same while its picture changes,
    // so one pointer serves for both clicks.
    auto* sprite = view->_currentGun()->GetComponent<engine::SpriteRenderer>();
    SkinGunButton& first = *column.GetChild(0)->GetComponent<SkinGunButton>();
    ASSERT_TRUE(first.Locked());
    // The refused click must leave three things alone or explained: the picture stays, a notice
    // appears and no key is written.
    first._btn->onClick.Invoke();  // no reward ready
    // The gun shows its picture as a frame and a moving layer of the same file.
    EXPECT_EQ(sprite->sprite.File(), "Sprites/Weapons/viper9.svg");
    EXPECT_EQ(notice->_txt_MessageShow->text, "Video reward not ready! Try Again");
    EXPECT_FALSE(engine::Prefs::HasKey("viper9_skin1"));
    // From here the same button click earns the reward, so it unlocks the skin, stores its key and
    // dresses the weapon at once.
    ads->rewardEarned = true;
    first._btn->onClick.Invoke();
    EXPECT_EQ(sprite->sprite.File(), "Sprites/Weapons/viper9_skin1.svg");
    // The moving part is a separate child with its own renderer. It must change along with the
    // frame, or the weapon would show two skins at the same time.
    auto* part = view->_currentGun()->FindChild("Action")->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(part->sprite.Path(), "Sprites/Weapons/viper9_skin1.svg#moving-parts")
        << "the slide wears the skin too";
    EXPECT_EQ(engine::Prefs::GetString("viper9_skin1"), "1");
    EXPECT_FALSE(first.Locked());
}

TEST_F(PlayViewTest, ASkinEarnedWhileTheDiskTakesNothingIsPutOnAndTheLogNamesItsKeyOnce) {
    // Locals are destroyed in reverse order, so the preferences stop using `disk` before the
    // store, its file system and the directory go away. Keep this order of declarations.
    engine::prefs_test::TempDir dir;
    engine::prefs_test::FaultyFileSystem files;
    engine::PrefsStore disk(dir.path(), &files);
    auto diskInUse = engine::Prefs::Use(&disk);
    // Set after the store is built, so that file creation fails with "no space left" when the
    // earned skin is saved.
    files.Fail(engine::prefs_test::FaultyFileSystem::Op::Create, ENOSPC);
    Open("viper9", 15, Skins(2));
    auto* sprite = view->_currentGun()->GetComponent<engine::SpriteRenderer>();
    SkinGunButton& first =
        *view->_skins->_tranOption->gameObject().GetChild(0)->GetComponent<SkinGunButton>();
    ads->rewardEarned = true;
    // Capturing starts after the opening, so the count below covers just what the click logs.
    engine::LogCapture log;
    EXPECT_NO_THROW(first._btn->onClick.Invoke());
    EXPECT_EQ(sprite->sprite.File(), "Sprites/Weapons/viper9_skin1.svg");
    EXPECT_FALSE(first.Locked());
    EXPECT_EQ(engine::Prefs::GetString("viper9_skin1"), "1") << "unlocked for the rest of the run";
    int named = 0;
    for (const auto& line : log.Lines()) {
        // Each matching line adds 1, as a true condition converts to 1. A line matches if it is a
        // warning and names both the key and the full path of the preferences file; a total of 2
        // would mean the player's log repeats itself.
        named += line.level == engine::LogLevel::Warning &&
                 line.text.find("\"viper9_skin1\" could not be stored in \"" +
                                (dir / "prefs.json").string()) != std::string::npos;
    }
    EXPECT_EQ(named, 1);
}

TEST_F(PlayViewTest, TheStripEmptiesShotByShotAndRefillsOneSecondAfterRunningDry) {
    Open("viper9", 3);
    // Three bullets start at index 2, so the shots give 1, 0 and -1, and the fourth finds nothing
    // left to switch off.
    for (int expected : {1, 0, -1, -1}) {  // a shot on an empty strip changes nothing
        // Publishing the topic directly leaves no frames between the shots, so the refill delay
        // can be measured from this one frame.
        bus->Notify(PlayView::OnFire);
        EXPECT_EQ(view->NumberBulletActive(), expected);
    }
    EXPECT_EQ(ActiveChildren(Strip()), 0);
    // 55 frames are about 0.92 s, just short of the refill; the 10 that follow bring it to about
    // 1.08 s, just past it.
    Frames(55);
    EXPECT_EQ(view->NumberBulletActive(), -1);
    Frames(10);
    EXPECT_EQ(view->NumberBulletActive(), 2);
    EXPECT_EQ(ActiveChildren(Strip()), 3);
}

// The strip shows the magazine: a refill still pending from an earlier showing must not fill it.
TEST_F(PlayViewTest, ARefillPendingFromAnEarlierShowingLeavesTheNextOneInStep) {
    struct Case {
        const char* first;
        int firstMagazine;
        const char* second;
        int secondMagazine;
    };
    // The second case opens the same weapon again, so the reused weapon object is covered as well
    // as a change of weapon.
    for (Case c : {Case{"falcon45", 8, "viper9", 15}, Case{"falcon45", 8, "falcon45", 8}}) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        Open(c.first, c.firstMagazine);
        // Empties the magazine with real taps, 10 frames apart, so that the weapon and the strip
        // run dry together.
        for (int i = 0; i < c.firstMagazine; ++i) {
            Tap();
            Frames(10);
        }
        ASSERT_EQ(view->NumberBulletActive(), -1);
        Back();  // the magazine refill is due 1 s after the last shot, while the next gun is up
        Open(c.second, c.secondMagazine);
        // Fetched after the second opening, because the current gun may be another object by now.
        Weapon& gun = *view->_currentGun()->GetComponent<Weapon>();
        // Five shots are fewer than either magazine holds, so this showing never runs dry and has
        // no refill of its own to confuse the check.
        for (int i = 0; i < 5; ++i) {
            Tap();
            Frames(10);
            // The strip's count of lit icons must equal the weapon's remaining bullets, and the
            // index below is one less. After two shots from 15, that is 13 icons and index 12.
            ASSERT_EQ(ActiveChildren(Strip()), gun.NumberBullet) << "after shot " << i + 1;
            ASSERT_EQ(view->NumberBulletActive(), gun.NumberBullet - 1);
        }
        // 90 frames are 1.5 s, while the old refill was due 1 s after a shot made before this
        // showing began.
        Frames(90);  // long past any refill of the first showing
        EXPECT_EQ(ActiveChildren(Strip()), gun.NumberBullet);
        EXPECT_EQ(gun.NumberBullet, c.secondMagazine - 5);
        Back();
    }
}

TEST_F(PlayViewTest, InfinitySwitchedOnWhileOpenShrinksTheStripOverTheAnimationTime) {
    Open("viper9", 15);
    ASSERT_FLOAT_EQ(Strip().localScale().x, 1);
    GameSettingMgr::_Infinity(true);
    // Halfway through, the scale is checked only to lie between 0 and 1, which proves an animation
    // without tying the test to its curve.
    Frames(6);  // 0.1 s of 0.2
    EXPECT_GT(Strip().localScale().x, 0);
    EXPECT_LT(Strip().localScale().x, 1);
    // 14 frames in all, about 0.23 s, so the 0.2 s animation has ended.
    Frames(8);
    EXPECT_FLOAT_EQ(Strip().localScale().x, 0);
}

TEST_F(PlayViewTest, TwoFlashesCloseTogetherSwitchTheTorchOnTwiceAndOffOnceAfterTheSecond) {
    Open("viper9", 15);
    // Drops what the opening traced, so Events returns only what follows.
    trace.str("");
    bus->Notify(PlayView::OnFlash);
    // Read in the same frame as the flash, so the comparison below proves that the light comes on
    // without waiting for the next frame.
    int64_t first = Now();
    Frames(2);  // 0.033 s: the first strobe is still waiting
    bus->Notify(PlayView::OnFlash);
    int64_t second = Now();
    Frames(10);
    auto torch = Events("torch");
    // The first flash alone would go off at `first` + 3, which is `second` + 1. Three events
    // instead of four show that the second flash replaced that pending switch-off.
    ASSERT_EQ(torch.size(), 3u);
    EXPECT_EQ(torch[0]["on"], true);
    EXPECT_EQ(torch[0]["frame"], first);
    EXPECT_EQ(torch[1]["on"], true);
    EXPECT_EQ(torch[1]["frame"], second);
    EXPECT_EQ(torch[2]["on"], false);
    EXPECT_EQ(torch[2]["frame"].get<int64_t>(), second + 3);  // 0.05 s at 60 frames a second
}

TEST_F(PlayViewTest, LeavingTheScreenOrLosingFocusMidFlashSwitchesTheTorchOff) {
    struct Case {
        const char* how;
        bool leave;
    };
    for (Case c : {Case{"back", true}, Case{"focus lost", false}}) {
        SCOPED_TRACE(c.how);
        Open("viper9", 15);
        trace.str("");
        if (c.leave) {
            // The button is clicked directly so that the test can act in the middle of the
            // fade-out.
            view->_btnBack->onClick.Invoke();
            Frames(8);  // the screen fades out over 0.15 s (9 frames)
            // One frame before the screen goes, a flash still has 3 frames of light to run. The
            // screen is deactivated first, so the switch-off cannot depend on the view staying
            // active.
            bus->Notify(PlayView::OnFlash);
            Frames(20);  // it is gone before the light's 0.05 s are up
            ASSERT_FALSE(view->gameObject().activeSelf());
        } else {
            bus->Notify(PlayView::OnFlash);
            Frame();  // the light is on for 0.05 s
            // Focus is lost one frame into the flash, so the light must go off at frame +1 and not
            // at its usual +3.
            world.ReportFocus(false);
            Frames(10);
        }
        auto torch = Events("torch");
        ASSERT_EQ(torch.size(), 2u);
        EXPECT_EQ(torch[0]["on"], true);
        EXPECT_EQ(torch[1]["on"], false);
        if (!c.leave) {
            EXPECT_EQ(torch[1]["frame"].get<int64_t>(), torch[0]["frame"].get<int64_t>() + 1);
            // Focus is given back before the screen is closed in the normal way; the other case
            // has already left it.
            world.ReportFocus(true);
            Back();
        }
        // Counted again after the screen has closed, when a leftover timer or a second clean-up
        // would have added an event.
        EXPECT_EQ(Events("torch").size(), 2u);  // no second "off"
    }
}

TEST_F(PlayViewTest, ATorchThatFailsStillLetsTheScreenFlash) {
    // Throws for on and off alike, so both ends of the flash meet the failure.
    struct Broken : engine::Torch::Output {
        void Set(bool) override { throw std::runtime_error("no flashlight"); }
    } broken;
    engine::Torch::SetOutput(&broken);
    Open("viper9", 15);
    EXPECT_NO_THROW(bus->Notify(PlayView::OnFlash));
    // After 2 frames the overlay is still bright; after 12, which is 0.2 s, it must be back to
    // fully clear.
    Frames(2);
    EXPECT_GT(view->_flash->_flashImg->color.a, 0.5f);
    Frames(10);
    // The output is held by pointer and `broken` is a local, so it is detached before the test
    // ends.
    engine::Torch::SetOutput(nullptr);
    EXPECT_FLOAT_EQ(view->_flash->_flashImg->color.a, 0);
}

TEST_F(PlayViewTest, WhileHiddenBackInfoAndSettingsDoNothingAndTheEyeStillWorks) {
    Open("viper9", 15);
    view->_btnHide->onClick.Invoke();
    EXPECT_TRUE(view->_hider->isHide);
    view->_btnBack->onClick.Invoke();
    view->_btnInfor->onClick.Invoke();
    view->_btnSetting->onClick.Invoke();
    // 20 frames outlast a screen change, so a click that wrongly got through would be visible in
    // the checks below.
    Frames(20);
    EXPECT_EQ(views->nowView(), view);
    EXPECT_TRUE(view->_currentGun()->activeSelf());
    // Back shows an interstitial when it works, so a count of 0 here and 1 at the end tells a
    // blocked click from an accepted one.
    EXPECT_EQ(ads->interstitials, 0);
    EXPECT_FALSE(dialogs->currentDialog);
    EXPECT_EQ(view->_hider->_iconEye->sprite, "Sprites/UI/eye_off.svg");
    EXPECT_FLOAT_EQ(view->_hider->_rectAnim[0]->gameObject().localScale().x, 0);
    view->_btnHide->onClick.Invoke();
    Frames(20);
    EXPECT_FALSE(view->_hider->isHide);
    EXPECT_FLOAT_EQ(view->_hider->_rectAnim[0]->gameObject().localScale().x, 1);
    view->_btnBack->onClick.Invoke();
    Frames(20);
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_FALSE(view->_currentGun()->activeSelf());
    EXPECT_EQ(views->nowView(), views->dictionary_View.at(ViewIndex::StartView).Get());
}

TEST_F(PlayViewTest, TheModeTogglesPublishTheirTopicWhenSwitchedOn) {
    Open("viper9", 15);
    trace.str("");
    struct Case {
        engine::Toggle* toggle;
        const char* topic;
    };
    // Single goes last: a new showing starts in that mode, so another mode has to be on before
    // switching it on is a change. It also fixes the fire type checked after the loop.
    for (Case c : {Case{view->_toggleBurst.Get(), PlayView::OnBurstChange},
                   Case{view->_toggleAuto.Get(), PlayView::OnAutoChange},
                   Case{view->_toggleShake.Get(), PlayView::OnShakeChange},
                   Case{view->_toggleSingle.Get(), PlayView::OnSingleChange}}) {
        SCOPED_TRACE(c.topic);
        // Compared with a count taken just before, so topics published by earlier toggles do not
        // matter.
        int before = TopicCount(c.topic);
        c.toggle->SetIsOn(true);
        EXPECT_EQ(TopicCount(c.topic), before + 1);
    }
    EXPECT_EQ(view->_currentGun()->GetComponent<Weapon>()->_currentType, FireType::Single);
}

TEST_F(PlayViewTest, ReducedFlashingKeepsTheScreenFromFlashingAndTheTorchToThreeInAnySecondOfAutomaticFire) {
    // Ten shots a second for ten seconds; infinite ammunition keeps the fire going.
    GameSettingMgr::_Infinity(true);
    for (bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced" : "normal");
        GameSettingMgr::_ReduceFlash(reduce);
        Open("talon", 30);
        // Set after each opening, because a new showing starts in single mode.
        view->_toggleAuto->SetIsOn(true);
        trace.str("");
        std::vector<int64_t> flashes;  // frames where the overlay rose past half its flash
        float last = view->_flash->_flashImg->color.a, brightest = 0;
        Press();
        for (int i = 0; i < 600; ++i) {
            Frame();
            float alpha = view->_flash->_flashImg->color.a;
            // Counts a flash only on the frame where the overlay crosses 0.4 upwards, so a flash
            // that stays bright for several frames counts once. Values of 0.1, 0.8, 0.5, 0.2, 0.8
            // make two flashes.
            if (alpha >= 0.4f && last < 0.4f) flashes.push_back(Now());
            brightest = std::max(brightest, alpha);
            last = alpha;
        }
        Release();
        std::vector<int64_t> torch;
        for (const auto& e : Events("torch")) {
            if (e["on"] == true) torch.push_back(e["frame"].get<int64_t>());
        }
        // Finds the busiest second by starting a window at each event and counting those up to 60
        // frames later, both ends included. Frames 0, 30, 60 and 90 give 3, since 90 lies outside
        // the window that starts at 0. It relies on the frames being in ascending order.
        auto mostInASecond = [](const std::vector<int64_t>& frames) {
            size_t most = 0;
            for (size_t i = 0; i < frames.size(); ++i) {
                size_t j = i;
                while (j < frames.size() && frames[j] - frames[i] <= 60) ++j;
                most = std::max(most, j - i);
            }
            return most;
        };
        if (reduce) {
            // The screen never flashes; the muzzle's flash and glow carry the shot instead.
            EXPECT_EQ(brightest, 0.0f);
            EXPECT_LE(mostInASecond(torch), 3u);
            // Three a second over ten seconds allows about 30, so 25 also rules out a torch that
            // is merely switched off.
            EXPECT_GE(torch.size(), 25u) << "the torch still strobes, only less often";
        } else {
            // About 100 shots are expected in 600 frames; 95 leaves some room at the start and
            // end.
            EXPECT_GE(flashes.size(), 95u);
            EXPECT_GE(torch.size(), 95u);
            EXPECT_GE(mostInASecond(flashes), 10u);
        }
        Back();
    }
}

TEST_F(PlayViewTest, TheScreenNamesTheWeaponSaysWhatShakeModeDoesAndShowsInfiniteAmmunition) {
    Open("talon", 30);
    EXPECT_EQ(view->_txtName->text, "Talon AR");
    EXPECT_FALSE(view->_shakeHint->activeSelf());
    view->_toggleShake->SetIsOn(true);
    EXPECT_TRUE(view->_shakeHint->activeSelf());
    view->_toggleBurst->SetIsOn(true);
    EXPECT_FALSE(view->_shakeHint->activeSelf());
    // Shake is left on when the screen closes, so the next showing has to reset the mode and hide
    // the hint itself.
    view->_toggleShake->SetIsOn(true);
    Back();
    Open("viper9", 15);  // a new showing starts in single mode, without the hint
    EXPECT_EQ(view->_txtName->text, "Viper 9");
    EXPECT_FALSE(view->_shakeHint->activeSelf());

    EXPECT_FALSE(view->_strip->_infinityBadge->activeSelf());
    GameSettingMgr::_Infinity(true);
    EXPECT_TRUE(view->_strip->_infinityBadge->activeSelf());
    GameSettingMgr::_Infinity(false);
    EXPECT_FALSE(view->_strip->_infinityBadge->activeSelf());
}

TEST_F(PlayViewTest, EachKindOfWeaponShowsTheControlsThatApplyToIt) {
    struct Case {
        const char* slug;
        bool burstAndAuto, singleAndShake, strip;
        const char* hint;
        const char* icon;        // of the strip
        const char* singleIcon;  // of the single-shot toggle, which means a tap for a bomb
    };
    // The frag can be tapped or shaken but has no burst or automatic fire. The time bomb has
    // neither mode group nor strip, so its empty texts are not compared.
    const Case cases[] = {
        {"viper9", true, true, true, "Shake the phone to fire. Taps don't fire.", "Sprites/UI/bullet.svg",
         "Sprites/UI/fire_single.svg"},
        {"frag", false, true, true, "Shake the phone or tap to set it off.", "Sprites/Weapons/frag.svg",
         "Sprites/UI/fire_tap.svg"},
        {"timebomb", false, false, false, "", "", ""},
        {"talon", true, true, true, "Shake the phone to fire. Taps don't fire.", "Sprites/UI/bullet.svg",
         "Sprites/UI/fire_single.svg"},
    };
    GameSettingMgr::_Infinity(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slug);
        // Built by hand because the weapon's picture is needed too, which the fixture's Open does
        // not set.
        auto param = std::make_shared<PlayViewParam>();
        param->_prefabs = engine::Templates::Load(std::string("Weapons/") + c.slug);
        param->iconGun = engine::PictureRef(std::string("Sprites/Weapons/") + c.slug + ".svg");
        param->numberBullet = 2;
        views->SwitchView(ViewIndex::PlayView, param);
        Frames(20);
        // Strip() reads `view`, so it has to be set here, as this opening bypasses the fixture.
        view = dynamic_cast<PlayView*>(views->dictionary_View.at(ViewIndex::PlayView).Get());
        ASSERT_NE(view, nullptr);
        // Activity in the hierarchy takes the parents into account, so a toggle hidden with its
        // whole group also counts as hidden.
        EXPECT_EQ(view->_toggleBurst->gameObject().activeInHierarchy(), c.burstAndAuto);
        EXPECT_EQ(view->_toggleAuto->gameObject().activeInHierarchy(), c.burstAndAuto);
        EXPECT_EQ(view->_toggleSingle->gameObject().activeInHierarchy(), c.singleAndShake);
        EXPECT_EQ(view->_toggleShake->gameObject().activeInHierarchy(), c.singleAndShake);
        if (c.singleAndShake) {
            EXPECT_EQ(
                view->_toggleSingle->gameObject().FindChild("Icon")->GetComponent<engine::Image>()->sprite,
                c.singleIcon);
        }
        EXPECT_EQ(Strip().activeInHierarchy(), c.strip);
        if (c.strip) {
            EXPECT_EQ(ActiveChildren(Strip()), 2);
            // All the weapons pass their own picture, but only the frag's appears on the strip;
            // the guns show the bullet icon.
            EXPECT_EQ(Strip().GetChild(0)->GetComponent<engine::Image>()->sprite, c.icon);
            view->_toggleShake->SetIsOn(true);
            EXPECT_TRUE(view->_shakeHint->activeSelf());
            EXPECT_EQ(view->_shakeHintText->text, c.hint);
        }
        // The time bomb has no magazine: infinite ammunition shows no badge for it.
        GameSettingMgr::_Infinity(true);
        EXPECT_EQ(view->_strip->_infinityBadge->activeSelf(), c.strip);
        // Switched off again so that the next weapon opens with an ordinary strip.
        GameSettingMgr::_Infinity(false);
        Back();
    }
}

TEST_F(PlayViewTest, TheEyeHidesEveryControlTheLightAndBackgroundButtonsIncluded) {
    Open("talon", 30);
    engine::GameObject& root = view->gameObject();
    std::vector<engine::GameObject*> controls;
    for (const char* path : {"SafeArea/BtnBack", "SafeArea/BtnSetting", "SafeArea/BtnInfor",
                             "SafeArea/LightDock/BtnFlash", "SafeArea/BackgroundDock/BtnBG",
                             "SafeArea/FireModes", "SafeArea/SkinDock/Options", "SafeArea/Name"}) {
        engine::GameObject* control = root.Find(path);
        ASSERT_NE(control, nullptr) << path;
        controls.push_back(control);
    }
    // Scaled away with an ancestor's scale counts as hidden.
    auto shown = [&root](engine::GameObject* object) {
        float scale = 1;
        // Multiplies the horizontal scales from the control up to the view's root, the root
        // excluded. One ancestor at 0 is enough: 1 × 0 × 1 = 0.
        for (engine::GameObject* o = object; o && o != &root; o = o->parent()) scale *= o->localScale().x;
        return scale;
    };
    view->_btnHide->onClick.Invoke();
    Frames(20);
    for (engine::GameObject* control : controls) EXPECT_FLOAT_EQ(shown(control), 0) << control->Path();
    view->_btnHide->onClick.Invoke();
    Frames(20);
    // Only above 0 is required, since a control's resting scale need not be 1.
    for (engine::GameObject* control : controls) EXPECT_GT(shown(control), 0) << control->Path();
}

}  // namespace
}  // namespace Varnexa
