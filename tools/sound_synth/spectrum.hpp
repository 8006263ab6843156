#pragma once
// How different two clips sound, as a number: both are cut to their opening (where a shot says
// what it is), turned into a short-time spectrum in third-octave bands, and compared band by band
// in decibels. Level does not count (every clip is normalised to the same peak); the balance of
// crack, body and tail over frequency and time does.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

// Levels of a clip's opening, dB relative to its loudest cell, floored at -kSpectrumFloorDb:
// `frames` rows of Hann windows 50 ms long centred every 25 ms from the clip's start, each with one
// column per third-octave band from 63 Hz to 16 kHz.
struct Spectrogram {
    int frames = 0;
    int bands = 0;
    std::vector<double> db;  // frames × bands, row by row
};

inline constexpr double kSpectrumFloorDb = 40;

// The spectrogram of the first `seconds` of `samples` (at kSampleRate; a shorter clip is padded
// with silence).
Spectrogram OpeningSpectrogram(const std::vector<int16_t>& samples, double seconds = 0.2);

// Root-mean-square difference of two spectrograms of the same shape, dB: 0 for the same clip,
// about 3 for clips a listener tells apart at once, 10 and more for unrelated sounds.
double SpectralDistance(const Spectrogram& a, const Spectrogram& b);

// Samples at full scale (|s| >= 32767): any is a clipped clip.
size_t ClippedSamples(const std::vector<int16_t>& samples);

}  // namespace synth
