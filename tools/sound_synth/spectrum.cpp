/*
 * Compares clips by how their energy is spread over frequency and time. OpeningSpectrogram windows
 * overlapping frames, transforms each with Fft, sums bin energies into octave-wide bands and
 * expresses them relative to the loudest cell; SpectralDistance reduces two such grids to one
 * number. ClippedSamples stands apart and looks at raw samples.
 */
#include "tools/sound_synth/spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>

#include "tools/sound_synth/recipe.hpp"

namespace synth {

namespace {

constexpr double kFrameSeconds = 0.05, kHopSeconds = 0.025;
constexpr size_t kFft = 4096;  // 50 ms at 48 kHz is 2400 samples; 11.7 Hz per bin
constexpr double kLowestBand = 63, kHighestBand = 16000;

// In place, radix 2; `x.size()` is a power of two.
void Fft(std::vector<std::complex<double>>& x) {
    const size_t n = x.size();
    // Puts the elements in bit-reversed order, which the in-place passes below need. For n = 8, i
    // = 1 pairs with j = 4; testing i < j swaps each pair only once.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = x[i + k], v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

}  // namespace

Spectrogram OpeningSpectrogram(const std::vector<int16_t>& samples, double seconds) {
    const int frameLength = static_cast<int>(kFrameSeconds * kSampleRate);
    const int hop = static_cast<int>(kHopSeconds * kSampleRate);
    Spectrogram out;
    out.frames = std::max(1, static_cast<int>(std::lround(seconds / kHopSeconds)));
    std::vector<double> centres;
    // Centres double from 63 Hz to 16128 Hz, nine in all; the 1.01 margin admits the last, which
    // lies just above kHighestBand.
    for (double f = kLowestBand; f <= kHighestBand * 1.01; f *= 2.0) centres.push_back(f);
    out.bands = static_cast<int>(centres.size());
    out.db.assign(static_cast<size_t>(out.frames * out.bands), 0);

    std::vector<std::complex<double>> bins(kFft);
    const double binHz = static_cast<double>(kSampleRate) / kFft;
    for (int f = 0; f < out.frames; ++f) {
        // Fft overwrites the buffer, so it is cleared for each frame; entries beyond the 2400
        // windowed samples stay zero as padding.
        std::fill(bins.begin(), bins.end(), std::complex<double>(0));
        const int first = f * hop - frameLength / 2;  // windows are centred on the hops
        for (int i = 0; i < frameLength; ++i) {
            const int at = first + i;
            if (at < 0 || at >= static_cast<int>(samples.size())) continue;
            const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (frameLength - 1));
            bins[static_cast<size_t>(i)] = w * samples[static_cast<size_t>(at)] / 32768.0;
        }
        Fft(bins);
        for (int b = 0; b < out.bands; ++b) {
            const double lo = centres[static_cast<size_t>(b)] / std::sqrt(2.0),
                         hi = centres[static_cast<size_t>(b)] * std::sqrt(2.0);
            double energy = 0;
            // The lower edge is included and the upper is not, so adjacent bands share no bin: the
            // 63 Hz band spans 44.5 to 89.1 Hz, bins 4 to 7.
            for (size_t k = static_cast<size_t>(std::ceil(lo / binHz)); k * binHz < hi && k < kFft / 2; ++k)
                energy += std::norm(bins[k]);
            out.db[static_cast<size_t>(f * out.bands + b)] = 10 * std::log10(energy + 1e-20);
        }
    }
    // Subtracting the loudest cell cancels overall gain and the unscaled transform's factor. In a
    // silent clip all cells are equal, so they all become 0.
    const double loudest = *std::max_element(out.db.begin(), out.db.end());
    for (double& cell : out.db) cell = std::max(cell - loudest, -kSpectrumFloorDb);
    return out;
}

double SpectralDistance(const Spectrogram& a, const Spectrogram& b) {
    // Mismatched shapes return 0, the same value as identical clips, so both spectrograms must be
    // made with the same `seconds`.
    if (a.frames != b.frames || a.bands != b.bands || a.db.empty()) return 0;
    double sum = 0;
    for (size_t i = 0; i < a.db.size(); ++i) sum += (a.db[i] - b.db[i]) * (a.db[i] - b.db[i]);
    return std::sqrt(sum / static_cast<double>(a.db.size()));
}

size_t ClippedSamples(const std::vector<int16_t>& samples) {
    return static_cast<size_t>(std::count_if(
        samples.begin(), samples.end(), [](int16_t s) { return std::abs(static_cast<int>(s)) >= 32767; }));
}

}  // namespace synth
