/*
 * Plays the charge and the timer bomb through simulated touches and shakes, and checks their
 * blasts, ammunition, clock and effects. Most results are read from the trace: sounds and haptic
 * pulses carry the frame they happened on, so delays are compared as frame counts at 60 frames a
 * second. TopicCounter counts the messages sent over the bus. The timer bomb tests find the
 * controls in the scene, project them to the screen and tap there, so a test also depends on the
 * main camera being ready.
 */
#include "game/gameplay/bomb_weapon.hpp"

#include "engine/audio/wav_file.hpp"
#include "engine/backends/sdl_draw/offscreen_frame.hpp"
#include "engine/core/game_object.hpp"
#include "game/gameplay/timber_bomb_weapon.hpp"
#include "tests/game/gameplay/weapon_scene.hpp"

namespace Varnexa::testing {
namespace {

class BombWeaponTest : public WeaponScene {
protected:
    BombWeapon* bomb = nullptr;
    void SetUp() override {
        WeaponScene::SetUp();
        bomb = &Spawn<BombWeapon>("Weapons/charge");
    }
    std::vector<int64_t> Blasts() const { return SoundFrames("explosion_charge"); }
};

TEST_F(BombWeaponTest, TwoTouchesWithinTheIntervalExplodeOnceAndTakeOneBullet) {
    bomb->_NumberAmor = bomb->NumberBullet = 3;
    bomb->_bombCmd._timeBetweenBomb = 1.0f;
    TopicCounter fired(*bus, "OnFire");
    Tap();
    // A tap takes two frames, so the second touch comes 22 frames after the first, well inside the
    // one-second interval.
    Frames(20);
    Tap();
    EXPECT_EQ(Blasts().size(), 1u);
    EXPECT_EQ(bomb->NumberBullet, 2);
    EXPECT_EQ(fired.count, 1);
    // The third touch comes 64 frames after the first but only 42 after the second. It explodes
    // only if the refused touch did not restart the interval.
    Frames(40);
    Tap();
    EXPECT_EQ(Blasts().size(), 2u);
}

TEST_F(BombWeaponTest, ABlastFlashesTheScreenWhileFlashIsOnWhateverTheAmmunition) {
    struct Case {
        bool flash, infinity;
        int fires, flashes;
    } cases[] = {{true, false, 1, 1}, {true, true, 0, 1}, {false, false, 1, 0}, {false, true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("flash ") + (c.flash ? "on" : "off") + ", infinity " +
                     (c.infinity ? "on" : "off"));
        // The arguments are infinity, effects, flash and vibrate, in that order.
        SetSettings(c.infinity, true, c.flash, true);
        TopicCounter fired(*bus, "OnFire");
        TopicCounter flashed(*bus, "OnFlash");
        // The trace keeps growing over the cases, so blasts are compared with the count before the
        // tap, while the counters start afresh each time.
        size_t blasts = Blasts().size();
        Frames(90);  // past the spacing of blasts and any refill
        Tap();
        EXPECT_EQ(Blasts().size(), blasts + 1);
        EXPECT_EQ(fired.count, c.fires);
        EXPECT_EQ(flashed.count, c.flashes);
    }
}

TEST_F(BombWeaponTest, HapticPulseFollowsTheBlastAfterItsDelay) {
    bomb->_bombCmd._timeWaitVibrateBomb = 0.1f;
    Tap();
    Frames(10);
    auto blasts = Blasts();
    auto pulses = Events("haptic");
    ASSERT_EQ(blasts.size(), 1u);
    ASSERT_EQ(pulses.size(), 1u);
    // 0.1 s at 60 frames a second is 6 frames.
    EXPECT_EQ(pulses[0]["frame"].get<int64_t>() - blasts[0], 6);
}

TEST_F(BombWeaponTest, VibrateTurnedOffBeforeThePulseIsDueSendsNone) {
    bomb->_bombCmd._timeWaitVibrateBomb = 0.1f;
    Tap();
    // The tap has used two of the six frames before the pulse, so the setting changes between the
    // blast and its pulse and must still count.
    SetSettings(false, true, true, false);
    Frames(10);
    EXPECT_EQ(Blasts().size(), 1u);
    EXPECT_TRUE(Events("haptic").empty());
}

TEST_F(BombWeaponTest, OneShotMagazineInShakeModeIsReadyASecondAfterTheShake) {
    bomb->_NumberAmor = bomb->NumberBullet = 1;
    bomb->_bombCmd._timeBetweenBomb = 0.5f;
    bus->Notify("OnShakeChange");
    engine::Input::SetAcceleration({5, 0, -1});
    Frame();
    // The reading returns to rest after a single frame, so the jolt counts as one shake.
    engine::Input::SetAcceleration({0, 0, -1});
    EXPECT_EQ(Blasts().size(), 1u);
    EXPECT_EQ(bomb->NumberBullet, 0);
    // The refill is due 60 frames after the shake: at 59 the magazine must still be empty, at 61
    // it must be full.
    Frames(59);
    EXPECT_EQ(bomb->NumberBullet, 0);
    Frames(2);
    EXPECT_EQ(bomb->NumberBullet, 1);
}

TEST_F(BombWeaponTest, ExplosionEffectShowsEvenWithEffectsOff) {
    SetSettings(false, false, true, true);
    Tap();
    auto& pool = *Base::DesignPattern::PoolingObject::Instance();
    EXPECT_EQ(pool.dic_PoolingObjet.count("Explosion"), 1u);
    engine::GameObject* blast = nullptr;
    for (engine::GameObject* root : world.RootObjects()) {
        if (root->name() == "Explosion") blast = root;
    }
    ASSERT_NE(blast, nullptr);
    EXPECT_TRUE(blast->activeSelf());
    // The pooled object is switched off rather than destroyed, so the pointer can still be read
    // afterwards.
    Frames(80);  // the explosion returns itself to the pool
    EXPECT_FALSE(blast->activeSelf());
}

class TimerBombTest : public WeaponScene {
protected:
    TimberBombWeapon* bomb = nullptr;
    void SetUp() override {
        WeaponScene::SetUp();
        bomb = &Spawn<TimberBombWeapon>("Weapons/timebomb");
        Frame();  // start: takes the main camera
    }
    // Each touch costs the two frames of a tap. A missing control ends only this helper, not the
    // test that called it.
    void Touch(const char* control) {
        engine::GameObject* target = bomb->gameObject().Find(std::string("Bomb/") + control);
        ASSERT_NE(target, nullptr) << control;
        engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(target->position());
        Tap({screen.x, screen.y});
    }
    std::string Clock() const { return bomb->_txtTime->text; }
    // Taps once per second of difference, so going from 5 to 60 takes 55 taps. The target must lie
    // within the clock's limits of 1 and 60, or the loop would never end.
    void SetTo(int seconds) {
        while (bomb->_timeer > seconds) Touch("Reduce");
        while (bomb->_timeer < seconds) Touch("Increase");
    }
    float BlastLength() const {
        auto clip = engine::AudioClip::Load("Sounds/explosion_timebomb.wav");
        return clip ? clip->length() : -1;
    }
};

// The player reads the time set on the bomb's clock face: red digits drawn on the blank face.
TEST_F(TimerBombTest, TheClockFaceShowsTheTimeSetInDigits) {
    constexpr int kScale = 4;  // a quarter-size frame of the 1080 x 1920 screen
    engine::OffscreenFrame frame(1080 / kScale, 1920 / kScale);
    engine::GameObject* face = bomb->gameObject().Find("Bomb/TxtTime");
    ASSERT_NE(face, nullptr);
    engine::Vector3 centre = engine::Camera::main()->WorldToScreenPoint(face->position());
    // The face is 1.67 x 0.70 world units (321 x 135 screen pixels at 192 pixels a unit).
    int x0 = static_cast<int>(centre.x - 160) / kScale, x1 = static_cast<int>(centre.x + 160) / kScale;
    // Screen y grows upward while the frame's rows grow downward, hence 1920 - y. The box stays
    // just inside the face and comes to about 80 by 33 pixels at quarter size.
    int y0 = static_cast<int>(1920 - centre.y - 67) / kScale,
        y1 = static_cast<int>(1920 - centre.y + 67) / kScale;
    auto digitInk = [&] {
        frame.Draw(world);
        int ink = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                engine::Pixel p = frame.At(x, y);
                ink += p.r > 180 && p.g < 130 && p.b < 120 ? 1 : 0;  // the digits' red, #ff3a2a
            }
        }
        return ink;
    };
    int five = digitInk();
    EXPECT_GT(five, 60) << "no digits on the clock face";
    SetTo(60);
    int minute = digitInk();
    EXPECT_GT(minute, 60);
    // Only the amount of red is compared, not its shape, so the two times chosen must cover
    // different areas: 00:05 and 01:00 do.
    EXPECT_NE(minute, five) << "the digits do not follow the time set";
}

TEST_F(TimerBombTest, ClockControlsClickAndStopAtTheLimits) {
    EXPECT_EQ(Clock(), "00:05");
    SetTo(60);
    EXPECT_EQ(Clock(), "01:00");
    size_t clicks = SoundFrames("timer_click").size();
    Touch("Increase");
    EXPECT_EQ(Clock(), "01:00");
    EXPECT_EQ(SoundFrames("timer_click").size(), clicks + 1);
    SetTo(1);
    EXPECT_EQ(Clock(), "00:01");
    // Going from 60 down to 1 added clicks of its own, so the count is taken again. A touch at a
    // limit still clicks but leaves the time alone.
    clicks = SoundFrames("timer_click").size();
    Touch("Reduce");
    EXPECT_EQ(Clock(), "00:01");
    EXPECT_EQ(SoundFrames("timer_click").size(), clicks + 1);
    Tap({10, 10});  // outside the controls: nothing
    EXPECT_EQ(SoundFrames("timer_click").size(), clicks + 1);
}

TEST_F(TimerBombTest, CountsFromOneTwoAndSixtySeconds) {
    struct Case {
        int seconds;
        size_t ticks, endTicks;
    };
    ASSERT_GT(BlastLength(), 0);
    // A tick falls on each whole second before the blast, and the last one is the end tick: 60
    // seconds give 59 marks, 58 plain and one final; one second gives none.
    for (Case c : {Case{1, 0, 0}, Case{2, 0, 1}, Case{60, 58, 1}}) {
        SetTo(c.seconds);
        // Cleared after the time is set, so the clicks of SetTo are not counted with those of the
        // run.
        trace.str("");
        Touch("Start");
        auto starts = SoundFrames("timer_start");
        ASSERT_EQ(starts.size(), 1u) << c.seconds;
        int64_t started = starts[0];
        Touch("Increase");  // ignored during the count
        EXPECT_TRUE(SoundFrames("timer_click").size() == 1u) << c.seconds;
        while (Now() < started + 60 * c.seconds + 1) Frame();
        auto blasts = SoundFrames("explosion_timebomb");
        ASSERT_EQ(blasts.size(), 1u) << c.seconds;
        EXPECT_EQ(blasts[0] - started, 60 * c.seconds) << c.seconds;
        EXPECT_EQ(SoundFrames("timer_tick").size(), c.ticks) << c.seconds;
        auto endTicks = SoundFrames("timer_end_tick");
        ASSERT_EQ(endTicks.size(), c.endTicks) << c.seconds;
        if (!endTicks.empty()) {
            EXPECT_EQ(blasts[0] - endTicks[0], 60) << c.seconds;
        }
        EXPECT_EQ(Clock(), "00:00");
        EXPECT_FALSE(bomb->_bomb->activeSelf());
        EXPECT_TRUE(bomb->_par->activeSelf());
        // Rearms once the blast has died down and two more seconds have passed.
        int64_t rearm = blasts[0] + static_cast<int64_t>(std::ceil((BlastLength() + 2) * 60));
        while (Now() < rearm - 2) Frame();
        EXPECT_EQ(Clock(), "00:00") << c.seconds;
        Frames(4);
        EXPECT_EQ(Clock(), "00:05") << c.seconds;
        EXPECT_TRUE(bomb->_bomb->activeSelf());
        EXPECT_FALSE(bomb->_par->activeSelf());
        EXPECT_FALSE(bomb->isClock);
    }
}

TEST_F(TimerBombTest, HidingCancelsTheCountAndShowingStartsIdleAtFive) {
    SetTo(3);
    Touch("Start");
    Frames(30);
    bomb->gameObject().SetActive(false);
    // The hidden 200 frames run past the 180 that the three-second count needed, so a count still
    // alive would have exploded by now.
    Frames(200);
    EXPECT_TRUE(SoundFrames("explosion_timebomb").empty());
    bomb->gameObject().SetActive(true);
    // Read with no frame in between, so the reset has to happen during SetActive itself.
    EXPECT_EQ(Clock(), "00:05");
    EXPECT_FALSE(bomb->isClock);
}

// 59 and 60 sit on either side of the carry: 60 seconds become one minute and zero seconds.
TEST(ReturnTimeWithMinute, FormatsMinutesAndSeconds) {
    EXPECT_EQ(TimberBombWeapon::ReturnTimeWithMinute(5), "00:05");
    EXPECT_EQ(TimberBombWeapon::ReturnTimeWithMinute(60), "01:00");
    EXPECT_EQ(TimberBombWeapon::ReturnTimeWithMinute(59), "00:59");
    EXPECT_EQ(TimberBombWeapon::ReturnTimeWithMinute(0), "00:00");
}

}  // namespace
}  // namespace Varnexa::testing
