#pragma once
// Turns a recipe into 16-bit samples at kSampleRate. Rendering is a pure function of the recipe:
// noise comes from a seeded generator, so the same recipe gives the same bytes on every run.
#include <cstdint>
#include <vector>

#include "tools/sound_synth/recipe.hpp"

namespace synth {

std::vector<int16_t> Render(const Recipe& recipe);

// Peak level in dB relative to full scale (32767); -infinity for silence.
double PeakDbfs(const std::vector<int16_t>& samples);

// Seconds from the start to the last sample within `dbBelowPeak` dB of the peak: how long the
// loud part of a clip lasts, ignoring its quiet tail.
double BodySeconds(const std::vector<int16_t>& samples, double dbBelowPeak);

}  // namespace synth
