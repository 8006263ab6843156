#include "game/gameplay/gun_weapon.hpp"

#include "tests/game/gameplay/weapon_scene.hpp"

namespace Varnexa::testing {
namespace {

class GunWeaponTest : public WeaponScene {
protected:
    GunWeapon* gun = nullptr;

    void SetUp() override {
        WeaponScene::SetUp();
        gun = &Spawn<GunWeapon>("Weapons/viper9");
        Magazine(100);
    }
    void Magazine(int size) {
        gun->_NumberAmor = size;
        gun->NumberBullet = size;
    }
    std::vector<int64_t> Shots() const { return SoundFrames("shot_viper9"); }
    static std::vector<int64_t> Gaps(const std::vector<int64_t>& frames) {
        std::vector<int64_t> gaps;
        for (size_t i = 1; i < frames.size(); ++i) gaps.push_back(frames[i] - frames[i - 1]);
        return gaps;
    }
};

TEST_F(GunWeaponTest, SingleModeFiresEveryOtherTapAtAFifteenHundredthsSpacing) {
    gun->_singleCmd._timeNextFire = 0.2f;
    TopicCounter fired(*bus, "OnFire");
    for (int tap = 0; tap < 6; ++tap) {
        Tap();
        Frames(7);  // taps 9 frames (0.15 s) apart
    }
    EXPECT_EQ(Gaps(Shots()), (std::vector<int64_t>{18, 18}));
    EXPECT_EQ(fired.count, 3);
    EXPECT_EQ(gun->NumberBullet, 97);
    EXPECT_EQ(Events("haptic").size(), 3u);
    auto sound = Events("sound").front();
    EXPECT_EQ(sound["source"], "/GameController/viper9(Clone)");
    EXPECT_EQ(sound["volume"], 1.0);
}

TEST_F(GunWeaponTest, SingleShotNeedsStrictlyMoreThanTheInterval) {
    struct Case {
        int spacingFrames;
        size_t shots;
    };
    for (Case c : {Case{9, 1}, Case{12, 1}, Case{13, 2}}) {
        gun->_singleCmd._timeNextFire = 0.2f;
        gun->_singleCmd._timeFire = -1;
        trace.str("");
        Tap();
        Frames(c.spacingFrames - 2);
        Tap();
        Frames(30);
        EXPECT_EQ(Shots().size(), c.shots) << c.spacingFrames << " frames apart";
    }
}

TEST_F(GunWeaponTest, BurstOfThreeWithTwoBulletsFiresTwoShotsAndEmptiesAtOnce) {
    bus->Notify("OnBurstChange");
    gun->_burstCmd.numberBurst = 3;
    gun->_burstCmd._timePerShoot = 0.1f;
    gun->NumberBullet = 2;
    TopicCounter fired(*bus, "OnFire");
    Press();
    EXPECT_EQ(gun->NumberBullet, 0);
    ASSERT_EQ(Shots().size(), 1u);  // the first shot goes off with the press
    int64_t trigger = Now();
    EXPECT_EQ(Shots()[0], trigger);
    Release();
    Frames(30);
    auto shots = Shots();
    ASSERT_EQ(shots.size(), 2u);
    // The second _timePerShoot after the trigger.
    EXPECT_EQ(shots[1], trigger + 6);
    EXPECT_EQ(fired.count, 2);
    Frames(35);
    EXPECT_EQ(gun->NumberBullet, 100);  // refilled a second after the trigger emptied it
}

TEST_F(GunWeaponTest, BurstWithInfinityFiresTheWholeBurstAndPublishesNoFire) {
    SetSettings(true, true, true, true);
    bus->Notify("OnBurstChange");
    gun->_burstCmd.numberBurst = 3;
    gun->NumberBullet = 2;
    TopicCounter fired(*bus, "OnFire");
    TopicCounter flashed(*bus, "OnFlash");
    Tap();
    Frames(40);
    EXPECT_EQ(Shots().size(), 3u);
    EXPECT_EQ(gun->NumberBullet, 2);
    EXPECT_EQ(fired.count, 0);
    EXPECT_EQ(flashed.count, 3);
}

TEST_F(GunWeaponTest, BurstOfZeroFiresNothingButRestartsTheInterval) {
    bus->Notify("OnBurstChange");
    gun->_burstCmd.numberBurst = 0;
    Tap();
    Frames(5);
    EXPECT_TRUE(Shots().empty());
    EXPECT_GT(gun->_burstCmd._timeFire, 0);
    EXPECT_EQ(gun->NumberBullet, 100);
}

TEST_F(GunWeaponTest, AutomaticAtATenthFiresOnEverySixthOrSeventhFrameWhileHeld) {
    bus->Notify("OnAutoChange");
    gun->_autoCmd._timeBetweenFire = 0.1f;
    Press();
    int64_t pressed = Now();
    Frames(120);
    Release();
    auto shots = Shots();
    ASSERT_GE(shots.size(), 17u);
    EXPECT_EQ(shots.front(), pressed + 1);  // from the frame after the press
    for (int64_t gap : Gaps(shots)) EXPECT_TRUE(gap == 6 || gap == 7) << gap;
    EXPECT_EQ(gun->NumberBullet, 100 - static_cast<int>(shots.size()));
}

TEST_F(GunWeaponTest, AutomaticIgnoresATapReleasedByTheNextFrame) {
    bus->Notify("OnAutoChange");
    Tap();
    Frames(10);
    EXPECT_TRUE(Shots().empty());
}

TEST_F(GunWeaponTest, MagazineOfThreeRefillsOneSecondAfterItEmptied) {
    Magazine(3);
    for (int i = 0; i < 3; ++i) {
        Tap();
        Frames(10);
    }
    auto shots = Shots();
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(gun->NumberBullet, 0);
    Tap();  // within the second: nothing
    EXPECT_EQ(Shots().size(), 3u);
    while (Now() < shots.back() + 59) Frame();
    EXPECT_EQ(gun->NumberBullet, 0);
    Frames(2);
    EXPECT_EQ(gun->NumberBullet, 3);
    Frames(10);
    Tap();
    EXPECT_EQ(Shots().size(), 4u);
}

TEST_F(GunWeaponTest, TapsOnTheEmptyGunClickDryAndTheRefillSoundsTheReload) {
    Magazine(2);
    Tap();
    Frames(10);
    Tap();  // the last round: a shot, no click
    EXPECT_TRUE(SoundFrames("empty_click").empty());
    Frames(5);
    int64_t dry = Now() + 1;
    Tap();
    Frames(5);
    bus->Notify("OnAutoChange");
    int64_t held = Now() + 1;
    Press();  // automatic mode clicks once per press, not every frame it is held
    Frames(10);
    Release();
    EXPECT_EQ(SoundFrames("empty_click"), (std::vector<int64_t>{dry, held}));
    bus->Notify("OnShakeChange");
    Tap();  // taps do nothing in shake mode, not even a click
    EXPECT_EQ(SoundFrames("empty_click").size(), 2u);
    auto shots = Shots();
    ASSERT_EQ(shots.size(), 2u);
    while (Now() < shots.back() + 62) Frame();
    // The refill lands one second after the magazine ran dry, with the reload sound.
    EXPECT_EQ(SoundFrames("reload_pistol"), (std::vector<int64_t>{shots.back() + 60}));
    EXPECT_EQ(gun->NumberBullet, 2);
}

TEST_F(GunWeaponTest, ShakeModeFiresSingleShotsAtMostOncePerIntervalAndIgnoresTouches) {
    gun->_singleCmd._timeNextFire = 0.2f;
    bus->Notify("OnShakeChange");
    Tap();
    Frames(5);
    EXPECT_TRUE(Shots().empty());
    for (int i = 0; i < 60; ++i) {
        // A violent shake: every frame deviates by far more than 2 g from the filtered value.
        engine::Input::SetAcceleration(i % 2 ? engine::Vector3{4, 0, -1} : engine::Vector3{-4, 0, -1});
        Frame();
    }
    auto shots = Shots();
    EXPECT_GE(shots.size(), 4u);
    for (int64_t gap : Gaps(shots)) EXPECT_GE(gap, 13);
}

TEST_F(GunWeaponTest, AShakeFiresFromTwoGOfDeviationFromTheFilteredReading) {
    // One frame's jolt of `jolt` g along x from a phone at rest: the filter takes 1/60 of it, so the
    // deviation the weapon sees is jolt * 59/60.
    struct Case {
        float deviation;
        bool fires;
    } cases[] = {{1.0f, false}, {1.98f, false}, {2.02f, true}, {2.8f, true}, {3.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("deviation " + std::to_string(c.deviation) + " g");
        engine::Input::SetAcceleration({0, 0, -1});
        gun->gameObject().SetActive(false);
        gun->gameObject().SetActive(true);  // a fresh filter at the resting reading
        bus->Notify("OnShakeChange");
        Frames(30);
        size_t shots = Shots().size();
        engine::Input::SetAcceleration({c.deviation * 60 / 59, 0, -1});
        Frame();
        engine::Input::SetAcceleration({0, 0, -1});
        EXPECT_EQ(Shots().size(), shots + (c.fires ? 1 : 0));
    }
}

TEST_F(GunWeaponTest, StillPhoneNeverShakesAndTheThresholdIsSquaredOnlyOnce) {
    bus->Notify("OnShakeChange");
    Frames(30);
    EXPECT_TRUE(Shots().empty());
    gun->gameObject().SetActive(false);
    gun->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(gun->shakeDetectionThreshold, 4.0f);
    EXPECT_EQ(gun->_currentType, FireType::Single);  // showing again resets the mode
}

TEST_F(GunWeaponTest, EffectOffSkipsTheMuzzleFlashButCasingsStillFly) {
    SetSettings(false, false, true, true);
    Tap();
    auto& pool = *Base::DesignPattern::PoolingObject::Instance();
    EXPECT_EQ(pool.dic_PoolingObjet.count("MuzzleFlashSmall"), 0u);
    EXPECT_EQ(pool.dic_PoolingObjet.count("Casing"), 1u);
    SetSettings(false, true, true, true);
    Frames(20);
    Tap();
    EXPECT_EQ(pool.dic_PoolingObjet.count("MuzzleFlashSmall"), 1u);
}

TEST_F(GunWeaponTest, VibrateAndFlashOffSendNoPulseAndNoFlash) {
    SetSettings(false, true, false, false);
    TopicCounter flashed(*bus, "OnFlash");
    Tap();
    EXPECT_EQ(Shots().size(), 1u);
    EXPECT_TRUE(Events("haptic").empty());
    EXPECT_EQ(flashed.count, 0);
}

TEST_F(GunWeaponTest, HapticPulseIsAMediumImpactWithControllerRumble) {
    Tap();
    auto pulses = Events("haptic");
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(pulses[0]["type"], "MediumImpact");
    EXPECT_EQ(pulses[0]["type_id"], 5);
    EXPECT_EQ(pulses[0]["fallback"], false);
    EXPECT_EQ(pulses[0]["rumble"], true);
    EXPECT_EQ(pulses[0]["controller"], -1);
}

TEST_F(GunWeaponTest, ShotsReuseTheirPooledEffects) {
    bus->Notify("OnAutoChange");
    gun->_autoCmd._timeBetweenFire = 0.1f;
    Press();
    Frames(300);
    Release();
    auto& pool = *Base::DesignPattern::PoolingObject::Instance();
    size_t flashes = 0, casings = 0;
    for (engine::GameObject* root : world.RootObjects()) {
        flashes += root->name() == "MuzzleFlashSmall";
        casings += root->name() == "Casing";
    }
    EXPECT_GE(Shots().size(), 45u);
    EXPECT_LE(flashes, 2u);   // a flash lasts 3 frames, shots come every 6
    EXPECT_LE(casings, 30u);  // casings fly about 1 s
    EXPECT_FALSE(pool.dic_PoolingObjet.at("MuzzleFlashSmall").empty());
}

TEST_F(GunWeaponTest, MachineGunSustainedFireInEveryModeMakesNoNewCasings) {
    gun->gameObject().SetActive(false);
    GunWeapon& mg = Spawn<GunWeapon>("Weapons/anvil");
    mg._NumberAmor = mg.NumberBullet = 100000;
    auto casings = [&] {
        size_t n = 0;
        for (engine::GameObject* root : world.RootObjects()) n += root->name() == "Casing";
        return n;
    };
    Frame();  // start: the casings are prewarmed
    size_t prewarmed = casings();
    // Ten seconds of each mode at its fastest: taps on every other frame, or the finger held.
    for (const char* mode : {"OnSingleChange", "OnBurstChange", "OnAutoChange"}) {
        bus->Notify(mode);
        trace.str("");
        if (std::string(mode) == "OnAutoChange") {
            Press();
            Frames(600);
            Release();
        } else {
            for (int i = 0; i < 300; ++i) Tap();
        }
        EXPECT_GE(SoundFrames("shot_anvil").size(), 100u) << mode;
        EXPECT_EQ(casings(), prewarmed) << mode;
    }
}

TEST_F(GunWeaponTest, HidingTheGunDropsTheRestOfItsBurstAndItsPendingRefill) {
    bus->Notify("OnBurstChange");
    gun->_burstCmd.numberBurst = 3;
    gun->_burstCmd._timePerShoot = 0.1f;
    Magazine(3);
    TopicCounter fired(*bus, "OnFire");
    Press();  // the first shot of the burst sounds on this frame
    Release();
    ASSERT_EQ(Shots().size(), 1u);
    gun->gameObject().SetActive(false);
    Frames(30);
    EXPECT_EQ(Shots().size(), 1u);  // the hidden gun fires no more
    EXPECT_EQ(fired.count, 1);
    gun->gameObject().SetActive(true);  // shown again: a full magazine, nothing still due
    Tap();
    Frames(70);
    EXPECT_EQ(Shots().size(), 2u);  // the burst mode was reset to single by the enable step
    EXPECT_EQ(gun->NumberBullet, 2);
}

TEST_F(GunWeaponTest, AGunHiddenOnTheFrameAfterABurstsPressHasFiredItsFirstShot) {
    bus->Notify("OnBurstChange");
    gun->_burstCmd.numberBurst = 3;
    gun->_burstCmd._timePerShoot = 0.1f;
    TopicCounter fired(*bus, "OnFire");
    Press();
    gun->gameObject().SetActive(false);  // the back key, on the very next frame
    Frames(30);
    EXPECT_EQ(Shots().size(), 1u);
    EXPECT_EQ(fired.count, 1);
    EXPECT_EQ(Events("haptic").size(), 1u);
}

TEST_F(GunWeaponTest, DestroyedGunWithAPendingRefillIsSafe) {
    Magazine(1);
    Tap();
    EXPECT_EQ(gun->NumberBullet, 0);
    world.Destroy(gun->gameObject());
    Frames(70);  // the refill would have run here
    EXPECT_EQ(Shots().size(), 1u);
}

}  // namespace
}  // namespace Varnexa::testing
