/*
 * Checks the easing curves as plain functions of time, with no tween or world involved. Some
 * properties are checked over whole groups of curves: exact ends, clamping, symmetry. Others are
 * single known points, and the flash curve is scanned in small steps to count its swings.
 */
#include "engine/tween/ease.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

// Kept by hand: a new curve is covered by the test of the ends only once it is listed here.
const std::vector<Ease> kAllEases = {
    Ease::Default,   Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,
    Ease::OutQuad,   Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,
    Ease::OutQuart,  Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,
    Ease::OutExpo,   Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,
    Ease::OutBack,   Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,
    Ease::OutBounce, Ease::InOutBounce, Ease::Flash,
};

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndMeetsItsEndsContinuously) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_EQ(EvaluateEase(e, 0), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1), 1.0f);
        // The margin has to leave room for steep curves. A quarter circle that rises vertically
        // from 0 is already at about sqrt(2 * 0.0001) = 0.014 at this time.
        EXPECT_NEAR(EvaluateEase(e, 1e-4f), 0.0f, 0.02f);
        EXPECT_NEAR(EvaluateEase(e, 1 - 1e-4f), 1.0f, 0.02f);
        // Outside [0, 1] the time is clamped.
        EXPECT_EQ(EvaluateEase(e, -3), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 7), 1.0f);
    }
}

TEST(EaseTest, InOutCurvesAreHalfwayAtHalfTimeAndOutCurvesMirrorInCurves) {
    const std::vector<std::pair<Ease, Ease>> pairs = {
        {Ease::InSine, Ease::OutSine},   {Ease::InQuad, Ease::OutQuad},   {Ease::InCubic, Ease::OutCubic},
        {Ease::InQuart, Ease::OutQuart}, {Ease::InQuint, Ease::OutQuint}, {Ease::InExpo, Ease::OutExpo},
        {Ease::InCirc, Ease::OutCirc},   {Ease::InBack, Ease::OutBack},   {Ease::InBounce, Ease::OutBounce},
    };
    for (auto [in, out] : pairs) {
        for (float t : {0.1f, 0.3f, 0.5f, 0.8f}) {
            // An out curve is its in curve turned by half a turn. For the quadratic pair at 0.3:
            // in(0.7) = 0.49, and out(0.3) = 1 - 0.49 = 0.51.
            EXPECT_NEAR(EvaluateEase(out, t), 1 - EvaluateEase(in, 1 - t), 1e-4f)
                << static_cast<int>(in) << " " << t;
        }
    }
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                   Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutBounce}) {
        EXPECT_NEAR(EvaluateEase(e, 0.5f), 0.5f, 1e-4f) << static_cast<int>(e);
    }
}

TEST(EaseTest, DefaultIsOutQuadAndKnownPointsHold) {
    // At 0.2 this expects 1 - 0.8 * 0.8 = 0.36.
    for (float t : {0.2f, 0.5f, 0.9f}) EXPECT_FLOAT_EQ(EvaluateEase(Ease::Default, t), 1 - (1 - t) * (1 - t));
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::Linear, 0.37f), 0.37f);
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::InCubic, 0.5f), 0.125f);
    // Back overshoots by about 10 % with the usual amplitude; Bounce touches 1 at its first landing.
    float peak = 0;
    // Looks for the highest of 99 samples, as the top of the overshoot lies somewhere inside the
    // curve and not at an end.
    for (int i = 1; i < 100; ++i) peak = std::max(peak, EvaluateEase(Ease::OutBack, i / 100.0f));
    EXPECT_NEAR(peak, 1.1f, 0.01f);
    EXPECT_NEAR(EvaluateEase(Ease::OutBounce, 1 / 2.75f), 1.0f, 1e-5f);
}

TEST(EaseTest, FlashReturnsTowardTheStartAsOftenAsItsAmplitudeSaysAndEndsOnTheEnd) {
    struct Case {
        float amplitude;
        int arrivals;  // times the curve reaches the end value
    };
    // A fractional amplitude counts as its whole part, 4.4 giving 4 arrivals, and 0 still gives
    // the one arrival that ends the curve.
    for (Case c : {Case{1, 1}, Case{kDefaultEaseAmplitude, 2}, Case{3, 3}, Case{4.4f, 4}, Case{0, 1}}) {
        SCOPED_TRACE(c.amplitude);
        int arrivals = 0, dips = 0;
        bool high = false;
        for (int i = 0; i <= 1000; ++i) {
            // The last argument, the period, is 0 here, so the returns don't fade and each dip
            // goes all the way down to the start.
            float v = EvaluateEase(Ease::Flash, i / 1000.0f, c.amplitude, 0);
            // The flag makes a swing count once. Several neighbouring samples may lie above 0.999,
            // but a new arrival needs a dip below 0.001 first. The zero at the very start is no
            // dip, because the flag is still false.
            if (!high && v > 0.999f) ++arrivals, high = true;
            if (high && v < 0.001f) ++dips, high = false;
        }
        EXPECT_EQ(arrivals, c.arrivals);
        // The curve ends high, so there is one dip between each two arrivals and none after the
        // last.
        EXPECT_EQ(dips, c.arrivals - 1);
        EXPECT_EQ(EvaluateEase(Ease::Flash, 1, c.amplitude, 0), 1.0f);
    }
    // A period of 1 fades the returns: the last dip (t = 2/3 for two flashes) stays well short of the start.
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 2 / 3.0f, 2, 0), 0.0f, 1e-4f);
    // The same moment as above, where the unfaded curve is back at 0; with the fade it has only
    // come down to 2/3.
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 2 / 3.0f, 2, 1), 2 / 3.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
