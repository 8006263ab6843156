/*
 * Runs tweens in a simulated world whose frames last 1/60 s and checks values at counted frames. A
 * test makes a tween, which gives back a handle, steps the world with Frames, and then reads the
 * target, the handle and a completion counter. A duration is thus a frame count, 0.25 s being 15
 * frames, and many tests stop one frame short of the end to show that a tween is still active
 * there.
 */
#include "engine/tween/tween.hpp"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace engine {
namespace {

using testing::WorldTest;

// A component with one float property, standing in for a widget's opacity.
struct Fader : Component {
    float alpha = 1;
    // Raised by the setter a test hands to its tween; the component itself never changes it.
    int writes = 0;
};

// Makes a tween from inside its Update on the frame it is told to.
struct Starter : Component {
    int64_t onFrame = -1;
    Tween made;
    bool done = false;

protected:
    void Update() override {
        // Compares for equality, so the tween is made on one frame only and not again on later
        // ones.
        if (Time::frameCount() == onFrame) {
            made =
                Tweens::DOLocalMove(gameObject(), {1, 0, 0}, 0.25f).SetEase(Ease::Linear).OnComplete([this] {
                    done = true;
                });
        }
    }
};

class TweenTest : public WorldTest {
protected:
    // Made along with the fixture, so each test starts with a new object of its own.
    GameObject& obj = world.CreateObject("Target");
    float X() const { return obj.localPosition().x; }
};

TEST_F(TweenTest, ClockStartsTheFrameAfterTheTweenIsMadeAndTheEndIsExact) {
    int completions = 0;
    Tween t = Tweens::DOLocalMove(obj, {2, 4, 6}, 0.25f).OnComplete([&] { ++completions; });
    Frames(14);  // 14/60 s
    EXPECT_TRUE(t.IsActive());
    EXPECT_NE(obj.localPosition(), (Vector3{2, 4, 6}));
    Frames(1);  // 15/60 s = 0.25 s
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(obj.localPosition(), (Vector3{2, 4, 6}));
    EXPECT_EQ(completions, 1);
    // Frames past the end must not run the completion again.
    Frames(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameRunsFromTheNextFrame) {
    Starter& s = obj.AddComponent<Starter>();
    s.onFrame = 3;
    Frames(3);  // made during frame 3
    ASSERT_TRUE(s.made.IsActive());
    // The frame that made the tween has already run in full, yet nothing has moved. Each later
    // frame adds 1/15 of the way, so 14 of them give 14/15 and the next one finishes.
    EXPECT_EQ(X(), 0.0f);
    Frames(14);
    EXPECT_FALSE(s.done);
    EXPECT_NEAR(X(), 14 / 15.0f, 1e-5f);
    Frames(1);
    EXPECT_TRUE(s.done);
    EXPECT_EQ(X(), 1.0f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Tweens::DOLocalMove(obj, {1, 0, 0}, 1);
    Frames(30);
    // 30 frames are half of the second, and 1 - 0.5 * 0.5 = 0.75.
    EXPECT_NEAR(X(), 0.75f, 1e-4f);
}

TEST_F(TweenTest, PunchesSwingOutAndEndExactlyAtRest) {
    struct Case {
        bool scale;
        Vector3 rest;
        Vector3 punch;
        int vibrato;
        float elasticity;
    };
    const Case cases[] = {
        {true, {1, 1, 1}, {1, 1, 1}, 10, 1},
        {true, {0.5f, 2, 1}, {0.2f, 0.2f, 0}, 3, 0},
        {false, {3, -1, 0}, {0, 2, 0}, 5, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale ? "scale" : "position");
        GameObject& o = world.CreateObject("Punched");
        // Reads the property the case punches, so that one loop serves both scale and position.
        auto read = [&] { return c.scale ? o.localScale() : o.localPosition(); };
        if (c.scale) {
            o.SetLocalScale(c.rest);
        } else {
            o.SetLocalPosition(c.rest);
        }
        int completions = 0;
        Tween t = c.scale ? Tweens::DOPunchScale(o, c.punch, 0.15f, c.vibrato, c.elasticity)
                          : Tweens::DOPunchPosition(o, c.punch, 0.15f, c.vibrato, c.elasticity);
        t.OnComplete([&] { ++completions; });
        float furthestOut = 0, furthestBack = 0;
        // Stops one frame before the end, so the extremes come from the swing itself and not from
        // the final return to rest.
        for (int i = 0; i < 8; ++i) {
            Frames(1);
            // How far the object is from rest along the punch, as a share of the punch: 1 is the
            // full punch, and below 0 is past rest on the other side. With a punch of (0, 2, 0)
            // and an offset of (0, 1, 0) it is 2 / 4 = 0.5.
            float along = Vector3::Dot(read() - c.rest, c.punch) / c.punch.SqrLength();
            furthestOut = std::max(furthestOut, along);
            furthestBack = std::min(furthestBack, along);
        }
        EXPECT_GT(furthestOut, 0.1f);  // it moved toward the punch
        if (c.elasticity == 0) {
            EXPECT_GE(furthestBack, 0.0f);  // no swing past rest without elasticity
        }
        Frames(1);  // 9 frames = 0.15 s
        // Compared exactly: a rounding error left at the end would add up over repeated punches.
        EXPECT_EQ(read(), c.rest);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, PunchWithElasticitySwingsPastRest) {
    float lowest = 1;
    Tweens::DOPunchScale(obj, {1, 1, 1}, 1, 2, 1);
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        lowest = std::min(lowest, obj.localScale().x);
    }
    // Rest is a scale of 1, so the backward swing has to go more than 0.2 beyond it.
    EXPECT_LT(lowest, 0.8f);
    EXPECT_EQ(obj.localScale(), Vector3::One());
}

TEST_F(TweenTest, KillingATargetsTweensStopsThemWhereTheyAreAndSkipsTheirCompletions) {
    int completions = 0;
    Tweens::DOLocalMove(obj, {1, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Tweens::DOScale(obj, 3, 1).OnComplete([&] { ++completions; });
    GameObject& other = world.CreateObject("Other");
    // Has another target, so killing the tweens of obj must leave it running.
    Tween untouched = Tweens::DOLocalMove(other, {1, 0, 0}, 1);
    Frames(30);
    EXPECT_EQ(Tweens::TweensOf(obj), 2);
    // Returns how many tweens were stopped, here the move and the scale.
    EXPECT_EQ(Tweens::Kill(obj), 2);
    EXPECT_EQ(Tweens::TweensOf(obj), 0);
    float stoppedAt = X();
    // Linear, and 30 of 60 frames in: the kill leaves the object where it was, neither back at the
    // start nor at the end.
    EXPECT_NEAR(stoppedAt, 0.5f, 1e-4f);
    Frames(60);
    EXPECT_EQ(X(), stoppedAt);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(untouched.IsActive());  // ran out normally
    EXPECT_EQ(other.localPosition().x, 1.0f);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndRunsTheCompletionOnce) {
    int completions = 0;
    Tween move = Tweens::DOLocalMove(obj, {1, 0, 0}, 1).OnComplete([&] { ++completions; });
    Tween scale = Tweens::DOScale(obj, 2, 1);
    Frames(10);
    // With true, the jump to the end and the completion both happen inside the call, before
    // another frame runs.
    move.Kill(true);
    EXPECT_EQ(X(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_TRUE(scale.IsActive());  // killing one handle leaves the target's other tweens
    move.Kill(true);                // dead handle: nothing
    EXPECT_EQ(completions, 1);
    scale.Kill();
    // A plain Kill after 10 of 60 frames leaves the scale on its way, short of 2.
    EXPECT_LT(obj.localScale().x, 2.0f);
}

TEST_F(TweenTest, KillingAComponentTargetLeavesTheObjectsTransformTweens) {
    Fader& f = obj.AddComponent<Fader>();
    // The component is the target here, while the move below belongs to the object. That is why
    // killing by component finds one tween and not two.
    Tween fade = Tween::To(
        f, [&] { return f.alpha; }, [&](float a) { f.alpha = a; }, 0.0f, 1);
    Tween move = Tweens::DOLocalMove(obj, {1, 0, 0}, 1);
    Frames(1);
    EXPECT_EQ(Tweens::Kill(f), 1);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_TRUE(move.IsActive());
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    struct Case {
        int loops;
        LoopType type;
        float at75;   // x after 0.75 s
        float at125;  // x after 1.25 s
        float atEnd;  // x once done
    };
    const Case cases[] = {
        {3, LoopType::Restart, 0.75f, 0.25f, 1},
        {3, LoopType::Yoyo, 0.75f, 0.75f, 1},
        {2, LoopType::Yoyo, 0.75f, 0.75f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops * 10 + static_cast<int>(c.type));
        // The cases share one object, and a tween starts from the value it finds, so the last
        // case's end must be cleared.
        obj.SetLocalPosition({});
        int completions = 0;
        Tween t = Tweens::DOLocalMove(obj, {1, 0, 0}, 1)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completions; });
        // 45 frames are 0.75 s, still inside the first loop. The next 30 reach 1.25 s, a quarter
        // into the second: a restart stands at 0.25, a yoyo on its way back at 0.75.
        Frames(45);
        EXPECT_NEAR(X(), c.at75, 1e-4f);
        Frames(30);
        EXPECT_NEAR(X(), c.at125, 1e-4f);
        // 75 frames have passed, so this stops one frame short of the end: for three loops 75 +
        // 104 = 179 of 180.
        Frames(60 * c.loops - 76);
        EXPECT_TRUE(t.IsActive());
        EXPECT_EQ(completions, 0);
        Frames(1);
        EXPECT_FALSE(t.IsActive());
        // A yoyo with an even number of loops ends where it began, at 0.
        EXPECT_EQ(X(), c.atEnd);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, YoyoMirrorsTheEaseOnTheWayBack) {
    // The way back retraces the way out: at 1.25 s it stands where it stood at 0.75 s.
    Tweens::DOLocalMove(obj, {1, 0, 0}, 1).SetEase(Ease::InCubic).SetLoops(2, LoopType::Yoyo);
    Frames(45);
    // 0.75 cubed, about 0.42. Easing the way back afresh would give a different place at 1.25 s: 1
    // - 0.25 cubed, about 0.98.
    float out = X();
    Frames(30);
    EXPECT_NEAR(X(), out, 1e-4f);
}

TEST_F(TweenTest, InfiniteLoopsNeverComplete) {
    int completions = 0;
    // A loop count of -1 means no end, so the completion never runs. Each loop takes 30 frames.
    Tween t = Tweens::DOScale(obj, 0, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    Frames(600);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(obj.localScale(), Vector3::One());  // 20 half-loops: back at the start
    Frames(15);
    EXPECT_NEAR(obj.localScale().x, 0.25f, 1e-4f);  // halfway out along OutQuad → 0.75 of the way
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheTimeScaleIsZeroAndScaledOnesWait) {
    GameObject& other = world.CreateObject("Other");
    Time::SetTimeScale(0);
    Tween scaled = Tweens::DOLocalMove(obj, {1, 0, 0}, 0.5f);
    // SetUpdate(true) makes this tween follow real frame time and ignore the time scale.
    Tween unscaled = Tweens::DOLocalMove(other, {1, 0, 0}, 0.5f).SetUpdate(true);
    Frames(30);
    EXPECT_FALSE(unscaled.IsActive());
    EXPECT_EQ(other.localPosition().x, 1.0f);
    EXPECT_TRUE(scaled.IsActive());
    EXPECT_EQ(X(), 0.0f);
    // At double speed 15 frames are worth 0.5 s. The tween ends right then only if the 30 frames
    // at scale zero added nothing to its clock.
    Time::SetTimeScale(2);
    Frames(15);
    EXPECT_FALSE(scaled.IsActive());
    EXPECT_EQ(X(), 1.0f);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsSilently) {
    Fader& f = obj.AddComponent<Fader>();
    int completions = 0;
    Tween move = Tweens::DOLocalMove(obj, {1, 0, 0}, 1).OnComplete([&] { ++completions; });
    Tween fade = Tween::To(
                     Ref<Fader>(f), [&] { return f.alpha; },
                     [&](float a) {
                         f.alpha = a;
                         ++f.writes;
                     },
                     0.0f, 1)
                     .OnComplete([&] { ++completions; });
    Frames(10);
    // Shows that the fade was really running before its target goes away.
    int writes = f.writes;
    EXPECT_GT(writes, 0);
    world.Destroy(obj);
    Frames(1);  // destruction happens at the end of the frame the call was made in
    Frames(100);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    // Being cut off by a destroyed target does not count as finishing, so neither completion runs.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ADestroyedComponentOwnerStopsItsTweenButNotTheObjects) {
    Fader& f = obj.AddComponent<Fader>();
    int writes = 0;
    // The getter and setter don't touch the component, so it matters only as the tween's owner.
    // The writes must stop because the owner is gone.
    Tween fade = Tween::To(
        f, [&] { return 1.0f; }, [&](float) { ++writes; }, 0.0f, 1);
    Tween move = Tweens::DOLocalMove(obj, {1, 0, 0}, 1);
    Frames(2);
    world.Destroy(f);
    Frames(1);
    // Read after the frame in which the component goes, so a last write during that frame is
    // allowed.
    int before = writes;
    Frames(10);
    EXPECT_EQ(writes, before);
    EXPECT_FALSE(fade.IsActive());
    // The object itself is still alive, and so is the tween that targets it.
    EXPECT_TRUE(move.IsActive());
}

TEST_F(TweenTest, FlashEaseEndsExactlyOnTheEndValue) {
    // Values with no exact binary form, so an end worked out as start plus difference could miss
    // by a rounding error that the exact comparison would catch.
    Vector3 end{0.123f, -4.56f, 7.89f};
    Tweens::DOMove(obj, end, 0.1f).SetEase(Ease::Flash);
    Tweens::DORotate(obj, {0, 0, 17}, 0.1f).SetEase(Ease::Flash, 3, 0.5f);
    Frames(6);
    EXPECT_EQ(obj.position(), end);
    EXPECT_TRUE(NearlyEqual(obj.rotation(), Quaternion::Euler(0, 0, 17), 1e-7f));
}

TEST_F(TweenTest, RotationTakesTheShortestArc) {
    // From 350 to 10 degrees the short way is 20 degrees through 0; the long way would be 340
    // degrees back.
    obj.SetLocalEulerAngles({0, 0, 350});
    Tweens::DOLocalRotate(obj, {0, 0, 10}, 1).SetEase(Ease::Linear);
    for (int i = 1; i <= 60; ++i) {
        Frames(1);
        float z = obj.localEulerAngles().z;
        EXPECT_TRUE(z >= 349.9f || z <= 10.1f) << "frame " << i << " z " << z;
        if (i == 30) {
            // Maps the angle to the range around 0, since halfway it may read as 359.99 or as
            // 0.01: (359.99 + 180) mod 360 - 180 = -0.01.
            EXPECT_NEAR(std::fmod(z + 180, 360) - 180, 0.0f, 0.01f);
        }
    }
    EXPECT_NEAR(obj.localEulerAngles().z, 10.0f, 1e-3f);
}

TEST_F(TweenTest, DelayHoldsTheTweenAndItStartsFromTheValueAtTheEndOfTheDelay) {
    int completions = 0;
    Tween t = Tweens::DOLocalMove(obj, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] {
        ++completions;
    });
    // 20 of the 30 frames of delay.
    Frames(20);
    EXPECT_EQ(X(), 0.0f);
    obj.SetLocalPosition({-1, 0, 0});  // moved during the delay: the tween starts from here
    // Ten frames finish the delay and 15 are half of the move, so from -1 to 1 it stands at 0. Had
    // the start been taken when the tween was made, it would stand at 0.5.
    Frames(10 + 15);
    EXPECT_NEAR(X(), 0.0f, 1e-4f);
    // Frame 59 of 60, the last one on which the tween is still active.
    Frames(14);
    EXPECT_TRUE(t.IsActive());
    Frames(1);  // 0.5 s delay + 0.5 s
    EXPECT_EQ(X(), 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ACompletionCanStartTheNextTweenOnTheSameTarget) {
    // Kick out and back, as a camera kick does: the return starts from exactly the kick's end.
    Tweens::Kill(obj);
    Tweens::DOLocalMove(obj, {0, 1, 0}, 0.1f).SetEase(Ease::Flash).OnComplete([this] {
        Tweens::DOLocalMove(obj, {0, 0, 0}, 0.2f).SetEase(Ease::Flash);
    });
    Frames(6);
    // The kick has just ended and its completion has made the return, which has not moved the
    // object yet. The count of 1 is the return alone.
    EXPECT_EQ(obj.localPosition().y, 1.0f);
    EXPECT_EQ(Tweens::TweensOf(obj), 1);
    Frames(12);
    EXPECT_EQ(obj.localPosition().y, 0.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, HandlesOfEndedTweensStayDeadWhenTheirSlotIsReused) {
    Tween first = Tweens::DOScale(obj, 2, 0.1f);
    first.Kill();
    Frames(1);  // the slot returns to the pool
    Tween second = Tweens::DOScale(obj, 3, 0.1f);
    EXPECT_FALSE(first.IsActive());
    // Calls on a dead handle do nothing but can still be chained. If the handle went by its slot
    // alone, this would loop the second tween and then kill it.
    first.SetLoops(-1).Kill(true);  // must not touch the new tween
    EXPECT_TRUE(second.IsActive());
    // A handle that was never given a tween counts as inactive.
    EXPECT_FALSE(Tween().IsActive());
    Frames(6);
    EXPECT_EQ(obj.localScale(), (Vector3{3, 3, 3}));
}

TEST_F(TweenTest, AFailingCompletionIsLoggedAndOtherTweensGoOn) {
    LogCapture log;
    GameObject& other = world.CreateObject("Other");
    // The exception must stay inside the tween system: it ends up in the log and must not keep
    // other tweens from being updated.
    Tweens::DOScale(obj, 2, 0.1f).OnComplete([] { throw std::runtime_error("boom"); });
    Tween later = Tweens::DOScale(other, 2, 0.2f);
    Frames(6);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    // This tween lasts twice as long, so it is halfway when the first one's completion throws.
    EXPECT_TRUE(later.IsActive());
    Frames(6);
    EXPECT_EQ(other.localScale().x, 2.0f);
}

TEST_F(TweenTest, ScalingOneAxisLeavesTheOthers) {
    // Three different values, one of them zero, so a tween that wrote to all axes or scaled them
    // in proportion would show.
    obj.SetLocalScale({2, 0, 5});
    Tweens::DOScaleY(obj, 1, 0.2f);
    Frames(12);
    EXPECT_EQ(obj.localScale(), (Vector3{2, 1, 5}));
}

TEST_F(TweenTest, ANullTargetMakesNoTweenAndSaysSo) {
    LogCapture log;
    Ref<Fader> none;
    // No exception is thrown for an empty reference: the result is an inactive handle and a
    // warning.
    Tween t = Tween::To(
        none, [] { return 0.0f; }, [](float) {}, 1.0f, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "null or destroyed"));
}

TEST_F(TweenTest, AnchoredPositionStyleVectorTweenReachesItsEnd) {
    // A local variable reached only through the getter and setter; obj is just the target that
    // keeps the tween alive.
    Vector2 anchored{10, 20};
    Tween::To(
        obj, [&] { return anchored; }, [&](Vector2 v) { anchored = v; }, Vector2{-5, 40}, 0.5f)
        .SetEase(Ease::OutBack);
    Frames(15);
    // Without easing, x would be 2.5 halfway from 10 to -5, so a negative value can't come from a
    // linear run.
    EXPECT_LT(anchored.x, 0.0f);  // OutBack overshoots past the end halfway through
    Frames(15);
    EXPECT_EQ(anchored, (Vector2{-5, 40}));
}

}  // namespace
}  // namespace engine
