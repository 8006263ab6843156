/*
 * Maps normalised time to tween progress with a switch over closed formulas, holding no state.
 * EvaluateEase settles both ends before the switch, so the formulas see just 0 < t < 1 and need
 * not be exact at the ends. The in-out curves join two halves that meet at 0.5. Back, Elastic and
 * Flash read the amplitude, Elastic and Flash also the period; the other formulas ignore both.
 */
#include "engine/tween/ease.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;

float Pow(float base, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= base;
    return r;
}
float InPow(float t, int n) {
    return Pow(t, n);
}
float OutPow(float t, int n) {
    return 1 - Pow(1 - t, n);
}
// The factor 2^(n-1) makes the halves meet: at t = 0.5 both give 0.5. For n = 2, t = 0.25 gives 2
// * 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
float InOutPow(float t, int n) {
    return t < 0.5f ? Pow(2.0f, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

// Four parabolas that meet at 1. Since n equals d squared, the first climbs from 0 to 1 at t =
// 1/d; the later ones dip to 0.75, 0.9375 and 0.984375 at their middles. Changing one constant
// alone opens a gap between the arcs.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic curves: an amplitude below 1 cannot reach the end value, so it is raised to 1.
struct ElasticShape {
    float amplitude, period, shift;
};
// The shift places the sine so that amplitude times its value at the shift is 1, which makes the
// curve meet its resting end. For amplitude 1, asin(1) gives a quarter period, the same shift as
// in the raised case. A period of 0 or less selects the default.
ElasticShape Elastic(float amplitude, float period, float defaultPeriod) {
    float p = period > 0 ? period : defaultPeriod;
    if (amplitude < 1) return {1, p, p / 4};
    return {amplitude, p, p / (2 * kPi) * std::asin(1 / amplitude)};
}

float Flash(float t, float amplitude, float period) {
    int flashes = std::max(1, static_cast<int>(std::lround(amplitude)));
    float fade = std::clamp(period, 0.0f, 1.0f);
    // sin² reaches 1 at t = (2k + 1) / (2 flashes − 1) and 0 between; the dips toward the start
    // shrink by `fade` over the run.
    float s = std::sin(kPi * 0.5f * static_cast<float>(2 * flashes - 1) * t);
    // With 2 flashes the sine squared is 1 at t = 1/3, 0 at 2/3 and 1 again at the end. At 2/3,
    // fade 0 returns progress 0, while fade 1 returns 2/3.
    float dip = (1 - s * s) * (1 - fade * t);
    return 1 - dip;
}
}  // namespace

float EvaluateEase(Ease ease, float t, float amplitude, float period) {
    if (!(t > 0)) return 0;  // also catches NaN
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Default:
            // Recurses one level, since kDefaultEase is a concrete curve; setting it to Default
            // would recurse without end.
            return EvaluateEase(kDefaultEase, t, amplitude, period);
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            // At t = 0 this formula would give 2^-10, about 0.001, so it relies on the early
            // return for an exact 0.
            return std::exp2(10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        // The squared term pulls progress below 0 first: with amplitude 1.70158, t = 0.5 gives
        // about -0.088. OutBack mirrors this and passes 1.
        case Ease::InBack:
            return (amplitude + 1) * t * t * t - amplitude * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (amplitude + 1) * u * u * u + amplitude * u * u;
        }
        case Ease::InOutBack: {
            float s = amplitude * 1.525f;
            if (t < 0.5f) return (4 * t * t * ((s + 1) * 2 * t - s)) / 2;
            float u = 2 * t - 2;
            return (u * u * ((s + 1) * u + s) + 2) / 2;
        }
        case Ease::InElastic: {
            ElasticShape e = Elastic(amplitude, period, 0.3f);
            float u = t - 1;
            return -(e.amplitude * std::exp2(10 * u) * std::sin((u - e.shift) * 2 * kPi / e.period));
        }
        case Ease::OutElastic: {
            ElasticShape e = Elastic(amplitude, period, 0.3f);
            return e.amplitude * std::exp2(-10 * t) * std::sin((t - e.shift) * 2 * kPi / e.period) + 1;
        }
        case Ease::InOutElastic: {
            ElasticShape e = Elastic(amplitude, period, 0.45f);
            float u = 2 * t - 1;
            float wave = std::sin((u - e.shift) * 2 * kPi / e.period);
            if (u < 0) return -0.5f * e.amplitude * std::exp2(10 * u) * wave;
            return 0.5f * e.amplitude * std::exp2(-10 * u) * wave + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::Flash:
            return Flash(t, amplitude, period);
    }
    // Reached just for a value that is not an enumerator; progress is then linear.
    return t;
}

}  // namespace engine
