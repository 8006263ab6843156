#pragma once
// Easing curves: each maps the normalised time t in [0, 1] of a tween to its progress, 0 at the
// start value and 1 at the end value (overshooting curves leave [0, 1] in between).
namespace engine {

enum class Ease {
    // The ease a tween gets when none is set: OutQuad, which starts briskly and settles softly, so
    // fades and pops look natural.
    Default,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    // Reaches the end value, falls back toward the start and returns, round(amplitude) times
    // (at least once), always ending exactly on the end value. Period in [0, 1] fades the
    // returns: 0 keeps every one full, 1 shrinks them linearly to nothing by the end.
    Flash,
};

// Amplitude a tween uses unless told otherwise: the overshoot of the Back curves, the amplitude
// of the Elastic curves and the flash count of Flash (which rounds it to 2).
constexpr float kDefaultEaseAmplitude = 1.70158f;
// Period a tween uses unless told otherwise: 0 lets Elastic pick its usual 0.3 (0.45 in-out) and
// keeps every Flash return full.
constexpr float kDefaultEasePeriod = 0.0f;

// The ease Default stands for.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress of `ease` at normalised time `t` (clamped to [0, 1]). Every curve gives exactly 0 at
// t = 0 and exactly 1 at t = 1.
float EvaluateEase(Ease ease, float t, float amplitude = kDefaultEaseAmplitude,
                   float period = kDefaultEasePeriod);

}  // namespace engine
