#pragma once
// A clip recipe: a few layers (noise or an oscillator, shaped by an envelope and filters) mixed,
// optionally sent through a small reverb, then normalised. The JSON form is described in
// assets/Sounds/recipes/README.md; parsing is strict so a typo fails the build instead of
// silently changing a sound.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace synth {

constexpr int kSampleRate = 48000;

enum class Source { Noise, Sine, Square, Triangle, Saw };
enum class NoiseColor { White, Pink, Brown, Crackle };
enum class EnvelopeShape { Exp, Adsr };

struct Envelope {
    EnvelopeShape shape = EnvelopeShape::Exp;
    double attack = 0.001;  // seconds, linear rise
    double hold = 0.0;      // exp: seconds at full level before the decay
    double decay = 0.1;     // exp: seconds to fall 60 dB; adsr: seconds to reach sustain
    double sustain = 1.0;   // adsr: level held until the release
    double release = 0.0;   // adsr: seconds to fall to silence, ending at the layer's end
};

struct Layer {
    Source source = Source::Noise;
    NoiseColor noise = NoiseColor::White;
    double density = 0.0;  // crackle: impulses per second
    double freq = 0.0;     // oscillators: start frequency in Hz
    double freqEnd = 0.0;  // glide target; equal to freq when there is no glide
    double glide = 0.0;    // seconds, time constant of the exponential approach to freqEnd
    double start = 0.0;
    double length = 0.0;
    double gain = 1.0;
    Envelope envelope;
    double highpass = 0.0;    // Hz, 0 = off
    double lowpass = 0.0;     // Hz, 0 = off
    double lowpassEnd = 0.0;  // Hz, the lowpass cutoff sweeps to this over the layer; 0 = no sweep
    double q = 0.7071;
    double drive = 0.0;  // tanh saturation amount, 0 = clean
};

struct Reverb {
    double mix = 0.0;  // 0 = dry only
    double room = 0.5;
    double damping = 0.5;
};

struct Recipe {
    std::string name;  // the clip name: the recipe file's stem
    double duration = 0.0;
    uint64_t seed = 1;
    double peakDb = -1.0;
    std::optional<Reverb> reverb;
    std::vector<Layer> layers;
};

// Parses recipe text. `source` names the text in error messages (normally the file path) and its
// stem becomes the recipe name. On failure returns nullopt and sets *error to
// "<source>: <where>: <problem>".
std::optional<Recipe> ParseRecipe(std::string_view text, const std::filesystem::path& source,
                                  std::string* error);

std::optional<Recipe> LoadRecipe(const std::filesystem::path& path, std::string* error);

}  // namespace synth
