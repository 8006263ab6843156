/*
 * Synthesises a mono clip from a recipe and measures finished clips. Render allocates a buffer of
 * doubles, and RenderLayer adds each layer into it: a noise or oscillator sample goes through the
 * highpass, the lowpass, the envelope and then the drive, in that order. Reverb, if asked for,
 * works on the finished mix. DC removal, the end fade and peak scaling follow, with the peak
 * measured after everything else that changes the level. Generators and filters carry state from
 * sample to sample, so samples must be produced in time order.
 */
#include "tools/sound_synth/render.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace synth {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRate = kSampleRate;

// SplitMix64: tiny, well distributed and fully specified, unlike the standard distributions whose
// output may differ between library versions.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        // The state advances by a fixed odd constant and the output is a scramble of it, so
        // neighbouring seeds still give unrelated-looking streams, which the per-layer seeds in
        // Render depend on.
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [-1, 1).
    double Bipolar() { return static_cast<double>(Next() >> 11) * 0x1.0p-52 - 1.0; }
    // Keeps the top 53 bits, exactly what a double can hold, so the result lies in [0, 1) and
    // never rounds up to 1.
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

private:
    uint64_t state_;
};

class NoiseSource {
public:
    NoiseSource(NoiseColor color, double density, uint64_t seed)
        : color_(color), density_(density), random_(seed) {}

    double Next() {
        // Drawn on each call whatever the colour, even while a pop is being held; moving it into
        // the cases would shift the random sequence and change existing crackle sounds.
        const double white = random_.Bipolar();
        switch (color_) {
            case NoiseColor::White:
                return white;
            case NoiseColor::Pink: {
                // Paul Kellet's economy filter: within 0.5 dB of -3 dB/octave across the audio band.
                b_[0] = 0.99765 * b_[0] + white * 0.0990460;
                b_[1] = 0.96300 * b_[1] + white * 0.2965164;
                b_[2] = 0.57000 * b_[2] + white * 1.0526913;
                return (b_[0] + b_[1] + b_[2] + white * 0.1848) * 0.25;
            }
            case NoiseColor::Brown:
                // Leaky integration keeps the walk from drifting off while giving -6 dB/octave.
                b_[0] = (b_[0] + 0.02 * white) / 1.02;
                return b_[0] * 3.5;
            case NoiseColor::Crackle: {
                // Sparse impulses of random size and sign, each a few samples long so the filters
                // after it turn them into audible pops rather than single-sample ticks.
                if (remaining_ > 0) {
                    --remaining_;
                    return pop_;
                }
                if (random_.Unit() < density_ / kRate) {
                    pop_ = (0.3 + 0.7 * random_.Unit()) * (white < 0 ? -1.0 : 1.0);
                    // Two to seven repeats follow this first sample, so a pop lasts three to eight
                    // samples at one level. No new pop can start meanwhile.
                    remaining_ = 2 + static_cast<int>(random_.Next() % 6);
                    return pop_;
                }
                return 0.0;
            }
        }
        return 0.0;
    }

private:
    NoiseColor color_;
    double density_;
    Random random_;
    std::array<double, 3> b_{};
    double pop_ = 0.0;
    int remaining_ = 0;
};

// Smooths the discontinuity of a naive square or saw edge so high notes do not alias audibly.
double PolyBlep(double t, double dt) {
    // `t` is the phase in [0, 1) and `dt` the phase step per sample; only samples within one step
    // of the wrap are changed. The correction climbs from 0 to 1 before the wrap and from -1 back
    // to 0 after it, which rounds off an upward jump of 2; callers subtract it for a downward
    // jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class Oscillator {
public:
    explicit Oscillator(Source source) : source_(source) {}

    double Next(double freq) {
        const double dt = freq / kRate;
        double out = 0.0;
        switch (source_) {
            case Source::Sine:
                out = std::sin(2.0 * kPi * phase_);
                break;
            case Source::Triangle: {
                // The quarter-cycle shift makes the wave start at zero and rise: phase 0 gives p =
                // 0.25 and 1 - 4 * 0.25 = 0.
                double p = phase_ + 0.25;
                p -= std::floor(p);
                out = 1.0 - 4.0 * std::abs(p - 0.5);
                break;
            }
            case Source::Square: {
                out = phase_ < 0.5 ? 1.0 : -1.0;
                out += PolyBlep(phase_, dt);
                double shifted = phase_ + 0.5;
                shifted -= std::floor(shifted);
                out -= PolyBlep(shifted, dt);
                break;
            }
            case Source::Saw: {
                // Starts at zero, mid-ramp, so the first sample is not a jump.
                double p = phase_ + 0.5;
                p -= std::floor(p);
                out = 2.0 * p - 1.0 - PolyBlep(p, dt);
                break;
            }
            case Source::Noise:
                break;
        }
        // Phase is accumulated instead of computed as freq * t, so a gliding frequency bends the
        // pitch without jumps in the waveform.
        phase_ += dt;
        phase_ -= std::floor(phase_);
        return out;
    }

private:
    Source source_;
    double phase_ = 0.0;
};

// Second-order low or high pass (the audio-cookbook formulas), transposed direct form II.
class Biquad {
public:
    enum class Kind { Lowpass, Highpass };

    // Replaces only the coefficients; z1_ and z2_ are kept, so the cutoff can move mid-layer
    // without restarting the filter. The clamp to 10..21600 Hz keeps w strictly between 0 and pi,
    // where alpha is positive for a positive q.
    void Set(Kind kind, double cutoff, double q) {
        cutoff = std::clamp(cutoff, 10.0, kRate * 0.45);
        const double w = 2.0 * kPi * cutoff / kRate;
        const double cosw = std::cos(w);
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        const double side = kind == Kind::Lowpass ? (1.0 - cosw) : (1.0 + cosw);
        b0_ = side / 2.0 / a0;
        b1_ = (kind == Kind::Lowpass ? side : -side) / a0;
        b2_ = b0_;
        a1_ = -2.0 * cosw / a0;
        a2_ = (1.0 - alpha) / a0;
    }

    double Process(double x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

// Level at `t` seconds into a layer of `length` seconds. A zero attack never enters its branch, so
// it is not divided by; the same holds for a zero ADSR decay.
double EnvelopeAt(const Envelope& env, double t, double length) {
    double level = 0.0;
    if (env.shape == EnvelopeShape::Exp) {
        if (t < env.attack) {
            level = t / env.attack;
        } else if (t < env.attack + env.hold) {
            level = 1.0;
        } else {
            // With decay = 0.1, a point 0.05 s after the hold gives 10^-1.5, about 0.032 or -30
            // dB.
            level = std::pow(10.0, -3.0 * (t - env.attack - env.hold) / env.decay);  // -60 dB per decay
        }
    } else {
        const double releaseStart = length - env.release;
        if (t < env.attack) {
            level = t / env.attack;
        } else if (t < env.attack + env.decay) {
            level = 1.0 - (1.0 - env.sustain) * (t - env.attack) / env.decay;
        } else {
            level = env.sustain;
        }
        if (t >= releaseStart && env.release > 0) {
            // The minimum lets a release that begins during the attack or decay only lower the
            // level, never raise it. With sustain 0.5, release 0.2 and length 1, t = 0.9 gives
            // 0.25.
            level = std::min(level, env.sustain * (length - t) / env.release);
        }
    }
    // A layer cut while still sounding would click; ramp its last millisecond down.
    constexpr double kEdge = 0.001;
    if (length - t < kEdge) level *= std::max(0.0, (length - t) / kEdge);
    return level;
}

void RenderLayer(const Layer& layer, uint64_t seed, std::vector<double>& mix) {
    const auto first = static_cast<size_t>(std::lround(layer.start * kRate));
    const auto count = static_cast<size_t>(std::lround(layer.length * kRate));
    NoiseSource noise(layer.noise, layer.density, seed);
    Oscillator osc(layer.source);
    Biquad highpass;
    Biquad lowpass;
    if (layer.highpass > 0) highpass.Set(Biquad::Kind::Highpass, layer.highpass, layer.q);
    if (layer.lowpass > 0) lowpass.Set(Biquad::Kind::Lowpass, layer.lowpass, layer.q);
    const bool sweep = layer.lowpass > 0 && layer.lowpassEnd > 0;
    const double driveNorm = layer.drive > 0 ? std::tanh(layer.drive) : 1.0;

    // A layer running past the end of the mix is cut there. Its envelope still follows the full
    // layer length, so its own edge ramp may not be reached; the fade in Render covers that case.
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double x = 0.0;
        if (layer.source == Source::Noise) {
            x = noise.Next();
        } else {
            // After one `glide` the distance to freqEnd has shrunk to about 37%: from 880 to 220
            // Hz with glide 0.1, t = 0.1 gives about 463 Hz.
            const double freq = layer.freqEnd + (layer.freq - layer.freqEnd) * std::exp(-t / layer.glide);
            x = osc.Next(freq);
        }
        // Refreshing every 16 samples, a third of a millisecond, spares the trigonometry on the
        // rest. The sweep is geometric, covering equal octaves in equal times: 8000 to 500 Hz
        // passes 2000 Hz halfway.
        if (sweep && i % 16 == 0) {
            const double cutoff =
                layer.lowpass * std::pow(layer.lowpassEnd / layer.lowpass, t / layer.length);
            lowpass.Set(Biquad::Kind::Lowpass, cutoff, layer.q);
        }
        if (layer.highpass > 0) x = highpass.Process(x);
        if (layer.lowpass > 0) x = lowpass.Process(x);
        x *= EnvelopeAt(layer.envelope, t, layer.length);
        // Dividing by tanh(drive) maps an input of 1 back to 1 while quieter samples are lifted:
        // with drive 3, 0.5 becomes about 0.91.
        if (layer.drive > 0) x = std::tanh(layer.drive * x) / driveNorm;
        mix[first + i] += layer.gain * x;
    }
}

// A mono Schroeder-Moorer reverb (the Freeverb layout): parallel damped combs, then allpasses.
void ApplyReverb(const Reverb& reverb, std::vector<double>& signal) {
    constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr std::array<int, 4> kAllpasses = {556, 441, 341, 225};
    constexpr double kTuningRate = 44100.0;  // the delay lengths above are in samples at this rate
    // A room of 0 to 1 gives a feedback of 0.7 to 0.98; it must stay below 1 or the combs would
    // build up instead of dying away.
    const double feedback = 0.7 + 0.28 * reverb.room;
    const double damp = 0.4 * reverb.damping;

    struct Comb {
        std::vector<double> buffer;
        size_t index = 0;
        double filtered = 0.0;
    };
    std::vector<Comb> combs;
    for (int length : kCombs) {
        // Rescaling preserves the delay times: 1116 samples at 44100 Hz become 1215 at 48000 Hz.
        combs.push_back(
            {std::vector<double>(static_cast<size_t>(std::lround(length * kRate / kTuningRate))), 0, 0});
    }
    struct Allpass {
        std::vector<double> buffer;
        size_t index = 0;
    };
    std::vector<Allpass> allpasses;
    for (int length : kAllpasses) {
        allpasses.push_back(
            {std::vector<double>(static_cast<size_t>(std::lround(length * kRate / kTuningRate))), 0});
    }

    // The signal is processed in place and not lengthened, so the recipe's duration must leave
    // room for the tail.
    for (double& sample : signal) {
        const double input = sample * 0.015;
        double wet = 0.0;
        for (Comb& c : combs) {
            // This slot was written one whole buffer earlier, so it must be read before it is
            // overwritten. The damping filter sits inside the feedback loop, so highs lose more on
            // each pass.
            const double out = c.buffer[c.index];
            c.filtered = out * (1.0 - damp) + c.filtered * damp;
            c.buffer[c.index] = input + c.filtered * feedback;
            c.index = (c.index + 1) % c.buffer.size();
            wet += out;
        }
        for (Allpass& a : allpasses) {
            const double delayed = a.buffer[a.index];
            a.buffer[a.index] = wet + delayed * 0.5;
            a.index = (a.index + 1) % a.buffer.size();
            wet = delayed - wet;
        }
        sample = sample * (1.0 - reverb.mix) + wet * 3.0 * reverb.mix;
    }
}

}  // namespace

std::vector<int16_t> Render(const Recipe& recipe) {
    std::vector<double> mix(static_cast<size_t>(std::lround(recipe.duration * kRate)), 0.0);
    // Seeds depend on a layer's position, so inserting or reordering layers changes the noise of
    // those that move.
    for (size_t i = 0; i < recipe.layers.size(); ++i) {
        // Each layer gets its own stream so editing one layer leaves the others' noise unchanged.
        RenderLayer(recipe.layers[i], recipe.seed * 0x100000001B3ull + i, mix);
    }
    if (recipe.reverb) ApplyReverb(*recipe.reverb, mix);

    // Remove DC (brown noise and drive can leave an offset) with a 20 Hz one-pole high pass.
    const double r = 1.0 - 2.0 * kPi * 20.0 / kRate;
    double lastIn = 0.0;
    double lastOut = 0.0;
    for (double& s : mix) {
        // A constant input cancels in s - lastIn, and what remains decays by r, about 0.9974, per
        // sample.
        const double out = s - lastIn + r * lastOut;
        lastIn = s;
        lastOut = out;
        s = out;
    }
    // The reverb may still ring at the end; fade the last 5 ms so the clip stops without a click.
    const size_t fade = std::min(mix.size(), static_cast<size_t>(0.005 * kRate));
    // Counts back from the end, so the very last sample is multiplied by exactly 0. An empty mix
    // gives fade = 0 and skips the loop.
    for (size_t i = 0; i < fade; ++i)
        mix[mix.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);

    double peak = 0.0;
    for (double s : mix) peak = std::max(peak, std::abs(s));
    // A silent mix gets scale 0 instead of a division by zero. With peakDb = -1 the loudest sample
    // lands at 0.891 * 32767, about 29204.
    const double scale = peak > 0 ? std::pow(10.0, recipe.peakDb / 20.0) / peak : 0.0;
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        const long v = std::lround(mix[i] * scale * 32767.0);
        // The limits are symmetric, so -32768 is never written; peaks pushed over by a peakDb
        // above 0 are flattened here.
        out[i] = static_cast<int16_t>(std::clamp(v, -32767L, 32767L));
    }
    return out;
}

double PeakDbfs(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    if (peak == 0) return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10(peak / 32767.0);
}

double BodySeconds(const std::vector<int16_t>& samples, double dbBelowPeak) {
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    if (peak == 0) return 0.0;
    // With a peak of 20000 and dbBelowPeak = 20 the threshold is 2000. Quiet gaps before the last
    // loud sample count towards the body.
    const double threshold = peak * std::pow(10.0, -dbBelowPeak / 20.0);
    size_t last = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(static_cast<int>(samples[i])) >= threshold) last = i + 1;
    }
    return static_cast<double>(last) / kRate;
}

}  // namespace synth
