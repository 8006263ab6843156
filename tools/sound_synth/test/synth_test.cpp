/*
 * Checks the sound synthesizer stage by stage: recipe text through the parser, committed recipes
 * through Render, and the resulting 16-bit samples through the peak, body-length, clipping and
 * spectrum measurements. The helpers at the top load committed recipes, by name or as a whole
 * folder, and build a small valid recipe that single tests then break. The measurements that judge
 * the committed clips are themselves tried on hand-made signals whose answers can be worked out on
 * paper. The last two tests go through the file system: one writes a WAV file and reads its header
 * back, the other runs the command-line tool and looks at its exit status, messages and output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/wav_file.hpp"
#include "tools/sound_synth/recipe.hpp"
#include "tools/sound_synth/render.hpp"
#include "tools/sound_synth/spectrum.hpp"

namespace synth {
namespace {

namespace fs = std::filesystem;

const fs::path kRecipeDir = VT_RECIPE_DIR;

// A scratch path of this process's own, so two test runs at once (two trees, or ctest's jobs) never
// share one.
fs::path ScratchPath(const std::string& name) {
    // The process id follows the whole name, extension included: "vt_synth_roundtrip.wav" becomes,
    // say, "vt_synth_roundtrip.wav_4242". Only the path is made here; the test creates what
    // belongs there and removes it.
    return fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
}

// Each weapon's own shot or blast, in the roster's order.
const char* const kWeaponClips[] = {
    "shot_viper9",    "shot_falcon45",    "shot_ranger",        "shot_hornet",   "shot_wasp",
    "shot_talon",     "shot_kestrel",     "shot_breacher",      "shot_longshot", "shot_anvil",
    "explosion_frag", "explosion_charge", "explosion_timebomb", "shot_marauder", "shot_striker"};

// Two shots whose openings are less than this far apart (dB, see SpectralDistance) would pass for one
// gun: the same recipe with another noise seed lands at 2 to 2.7.
constexpr double kDistinctDb = 4.0;

// A load failure is recorded with ADD_FAILURE, which does not stop the test, and a default Recipe
// is returned so that callers need no check of their own. Later failures for the same clip may
// only follow from that default, so read the first message first.
Recipe Committed(const std::string& name) {
    std::string error;
    auto recipe = LoadRecipe(kRecipeDir / (name + ".json"), &error);
    if (!recipe) ADD_FAILURE() << error;
    return recipe.value_or(Recipe{});
}

// Maps each recipe by the name held in the loaded Recipe. A file that does not load fails the
// calling test but is merely left out of the map, so the remaining files are still checked.
// emplace keeps the first recipe if two carry the same name.
std::map<std::string, Recipe> AllCommitted() {
    std::map<std::string, Recipe> all;
    for (const auto& entry : fs::directory_iterator(kRecipeDir)) {
        if (entry.path().extension() != ".json") continue;
        std::string error;
        auto recipe = LoadRecipe(entry.path(), &error);
        EXPECT_TRUE(recipe) << error;
        if (recipe) all.emplace(recipe->name, *recipe);
    }
    return all;
}

// A valid one-layer recipe for the parser tests to break one piece at a time.
std::string MinimalRecipe(const std::string& layerExtra = "", const std::string& topExtra = "") {
    // Both extras are pasted in front of another field, so a non-empty one must end with a comma,
    // as in "gain": 2, with its quotes. topExtra lands beside "duration", layerExtra inside the
    // only layer. The layer lasts 0.1 s of a 0.2 s clip, which leaves 0.1 s for tests that move
    // its start.
    return R"({"duration": 0.2,)" + topExtra +
           R"( "layers": [{"source": "sine", "freq": 440, "length": 0.1,)" + layerExtra +
           R"( "envelope": {"decay": 0.05}}]})";
}

TEST(SynthRecipe, EveryClipTheAppPlaysHasAValidRecipe) {
    const auto all = AllCommitted();
    for (const char* name :
         {"casing_1",       "casing_2",      "casing_3",        "shell_drop_1", "shell_drop_2",
          "timer_start",    "timer_tick",    "timer_end_tick",  "timer_click",  "button_click",
          "empty_click",    "reload_pistol", "reload_revolver", "reload_smg",   "reload_rifle",
          "reload_shotgun", "reload_sniper", "reload_mg",       "rack_shotgun", "bolt_sniper"}) {
        EXPECT_TRUE(all.count(name)) << "no recipe for " << name;
    }
    for (const char* name : kWeaponClips) {
        EXPECT_TRUE(all.count(name)) << "no recipe for " << name;
    }
}

TEST(SynthRecipe, BadRecipesNameTheFileAndTheProblem) {
    // One rejected recipe: the JSON text, and a piece of the message it must produce. The piece is
    // searched for anywhere in the message, so it can leave out the file name and the parser's own
    // wording.
    struct Case {
        std::string text;
        std::string problem;
    };
    // Numbers in the expected messages follow from the recipe text. With "start" at 0.15 the base
    // layer of 0.1 s ends at 0.25 s, past the 0.2 s clip; an attack of 0.1 plus a release of 0.1
    // needs 0.2 s in a 0.1 s layer. 1e400 is beyond the range of a double, so the JSON parser
    // itself refuses it before any field is checked.
    const std::vector<Case> cases = {
        {R"({"duration": 0.2, "layers": [)", "malformed JSON"},
        {"", "malformed JSON"},
        {R"({"duration": 1e400, "layers": []})", "malformed JSON: number overflow parsing '1e400'"},
        {MinimalRecipe(R"("gain": -1e400,)"), "malformed JSON: number overflow"},
        {"[1, 2]", "must be an object"},
        {MinimalRecipe(R"("freqq": 3,)"), "layers[0]: unknown field 'freqq'"},
        {MinimalRecipe("", R"("volume": 1,)"), "unknown field 'volume'"},
        {MinimalRecipe(R"("freq": 30000,)"), "field 'freq' appears twice"},
        {R"({"duration": -1, "layers": []})", "'duration' must be above 0"},
        {R"({"duration": 0.2, "layers": []})", "layers: must be a non-empty array"},
        {R"({"layers": []})", "missing required field 'duration'"},
        {MinimalRecipe("", R"("seed": -4,)"), "'seed' must be a non-negative integer"},
        {MinimalRecipe("", R"("peak_db": 0.5,)"), "'peak_db' must be at least -40 and at most -0.1"},
        {MinimalRecipe(R"("gain": "loud",)"), "layers[0]: 'gain' must be a number, got string"},
        {MinimalRecipe(R"("lowpass": 25000,)"), "'lowpass' must be at least 10 and at most 20000"},
        {MinimalRecipe(R"("start": 0.15,)"), "layers[0]: ends at 0.25 s, after the clip's duration of 0.2 s"},
        {MinimalRecipe(R"("density": 3,)"), "unknown field 'density'"},
        {MinimalRecipe(R"("highpass": 900, "lowpass": 500,)"), "'highpass' must be below 'lowpass'"},
        {R"({"duration": 0.2, "layers": [{"source": "organ", "length": 0.1, "envelope": {"decay": 0.1}}]})",
         "'source' is 'organ', must be one of noise, sine"},
        {R"({"duration": 0.2, "layers": [{"source": "noise", "length": 0.1}]})",
         "missing required field 'envelope'"},
        {R"({"duration": 0.2, "layers": [{"source": "noise", "freq": 3, "length": 0.1, "envelope": {"decay": 1}}]})",
         "unknown field 'freq'"},
        {R"({"duration": 0.2, "layers": [{"source": "noise", "length": 0.1, "envelope": {"decay": 0.1, "sustain": 1}}]})",
         "layers[0].envelope: unknown field 'sustain'"},
        {R"({"duration": 0.2, "layers": [{"source": "noise", "length": 0.1,
            "envelope": {"shape": "adsr", "attack": 0.1, "release": 0.1}}]})",
         "envelope needs 0.2 s but the layer is only 0.1 s long"},
        {R"({"duration": 0.2, "reverb": {"mix": 2}, "layers": [{"source": "noise", "length": 0.1, "envelope": {"decay": 1}}]})",
         "reverb: 'mix' must be at least 0 and at most 1"},
    };
    // Most cases are the base recipe plus one defect. If the base itself were refused, they could
    // be rejected for the wrong reason, so the test stops here in that case. The null error
    // pointer also shows that a caller may decline the message.
    ASSERT_TRUE(ParseRecipe(MinimalRecipe(), "base.json", nullptr)) << "the base recipe must be valid";
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseRecipe(c.text, "recipes/bad_one.json", &error)) << c.text;
        // rfind with position 0 can match only at the very start, so this demands that the message
        // begins with the file name, not merely that it contains it.
        EXPECT_EQ(error.rfind("recipes/bad_one.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << "wanted '" << c.problem << "' in: " << error;
    }
}

TEST(SynthRecipe, LoadingAFileReportsItsPath) {
    const fs::path dir = ScratchPath("vt_synth_load_test");
    fs::create_directories(dir);
    const fs::path bad = dir / "broken_clip.json";
    std::ofstream(bad) << "{\"duration\": 0.2,\n \"layers\": [ }";
    std::string error;
    EXPECT_FALSE(LoadRecipe(bad, &error));
    EXPECT_NE(error.find(bad.string() + ": malformed JSON"), std::string::npos) << error;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;

    EXPECT_FALSE(LoadRecipe(dir / "absent.json", &error));
    EXPECT_NE(error.find("absent.json: cannot open"), std::string::npos) << error;
    fs::remove_all(dir);
}

TEST(SynthRender, SameRecipeGivesSameSamplesAndTheSeedMatters) {
    for (const char* name : {"explosion_timebomb", "shot_breacher", "casing_2"}) {
        Recipe recipe = Committed(name);
        const auto first = Render(recipe);
        const auto second = Render(recipe);
        // Two empty results would compare equal, so the comparison below means something only once
        // the clip is known to have samples.
        ASSERT_FALSE(first.empty()) << name;
        EXPECT_EQ(first, second) << name;
        // Only the seed changes between the renders, so a clip that comes out identical takes
        // nothing from its noise source. The three clips must therefore keep at least one audible
        // noise layer.
        recipe.seed += 1;
        EXPECT_NE(Render(recipe), first) << name << ": the noise does not follow the seed";
    }
}

TEST(SynthRender, EveryCommittedClipPeaksJustBelowFullScale) {
    for (const auto& [name, recipe] : AllCommitted()) {
        const auto samples = Render(recipe);
        // This has to be an ASSERT: front() and back() below are undefined on an empty vector, and
        // a clip of the wrong length would make its last sample meaningless.
        ASSERT_EQ(samples.size(), static_cast<size_t>(std::lround(recipe.duration * kSampleRate))) << name;
        const double peak = PeakDbfs(samples);
        // Stricter than the parser, which accepts a peak_db of up to -0.1: a committed clip must
        // measure below -0.5 dBFS. The next check ties the peak to the recipe from below, with 0.1
        // dB to spare.
        EXPECT_LT(peak, -0.5) << name;
        EXPECT_GT(peak, recipe.peakDb - 0.1) << name;
        // Clips start and end at rest, so playing one never begins or ends with a click.
        EXPECT_LT(std::abs(samples.front()), 200) << name;
        // A magnitude of 200 out of 32767 is about -44 dBFS, the most either end of a clip may
        // reach.
        EXPECT_LT(std::abs(samples.back()), 200) << name;
    }
}

TEST(SynthRender, ClipLengthsFitHowTheGamePlaysThem) {
    // How long each clip stays within `db` of its peak, and its total length.
    struct Bound {
        // minSeconds and maxSeconds limit the total length, both ends included. minBody and
        // maxBody limit what BodySeconds returns for a window of db below the peak, and there the
        // upper end is excluded. A clip may have several rows with different windows, as
        // shot_longshot does for its crack and its tail.
        const char* name;
        double minSeconds;
        double maxSeconds;
        double db;
        double minBody;
        double maxBody;
    };
    const std::vector<Bound> bounds = {
        // About 12 shots per second: each shot's body is over before the next one starts.
        {"shot_anvil", 0.1, 0.3, 20, 0.0, 0.09},
        {"shot_hornet", 0.1, 0.4, 20, 0.0, 0.07},
        {"shot_wasp", 0.1, 0.4, 20, 0.0, 0.07},
        {"explosion_timebomb", 1.5, 2.5, 20, 0.5, 2.0},
        {"explosion_frag", 1.2, 2.5, 20, 0.3, 2.0},
        {"explosion_charge", 1.5, 3.0, 20, 0.5, 2.5},
        // A sharp crack (the loud part is tiny) with a long tail (still audible past 1.5 s).
        {"shot_longshot", 1.2, 3.0, 10, 0.0, 0.1},
        {"shot_longshot", 1.2, 3.0, 40, 1.5, 3.0},
        // Racking a pump or working a bolt fits between two shots of its gun (0.6 s, 1.2 s).
        {"rack_shotgun", 0.1, 0.45, 40, 0.1, 0.45},
        {"bolt_sniper", 0.3, 0.9, 40, 0.3, 0.9},
        {"empty_click", 0.03, 0.3, 20, 0.0, 0.03},
        {"button_click", 0.02, 0.2, 20, 0.0, 0.03},
    };
    for (const Bound& b : bounds) {
        const auto samples = Render(Committed(b.name));
        // The cast makes this a floating-point division; in integers a clip shorter than a second
        // would come out as 0.
        const double seconds = static_cast<double>(samples.size()) / kSampleRate;
        EXPECT_GE(seconds, b.minSeconds) << b.name;
        EXPECT_LE(seconds, b.maxSeconds) << b.name;
        const double body = BodySeconds(samples, b.db);
        EXPECT_GE(body, b.minBody) << b.name << " within " << b.db << " dB";
        EXPECT_LT(body, b.maxBody) << b.name << " within " << b.db << " dB";
    }
}

TEST(SynthSpectrum, EveryWeaponSoundsLikeItselfAndNoneClips) {
    std::vector<Spectrogram> spectra;
    for (const char* name : kWeaponClips) {
        const auto samples = Render(Committed(name));
        EXPECT_EQ(ClippedSamples(samples), 0u) << name;
        // Spectra are appended in the order of kWeaponClips, so one index serves both lists when a
        // pair is named below.
        spectra.push_back(OpeningSpectrogram(samples));
    }
    for (size_t i = 0; i < spectra.size(); ++i) {
        // Starting at i + 1 compares each pair once, 105 pairs for the 15 clips, and skips a clip
        // against itself. That is enough because the distance is the same in both directions,
        // which the next test checks.
        for (size_t j = i + 1; j < spectra.size(); ++j) {
            EXPECT_GT(SpectralDistance(spectra[i], spectra[j]), kDistinctDb)
                << kWeaponClips[i] << " and " << kWeaponClips[j] << " sound alike";
        }
    }
}

// Pins down the measurements that the weapon tests lean on. The closing check sets the clipping
// threshold at a magnitude of 32767: of its five samples 32767, -32768 and -32767 count, while 0
// and 32766 do not.
TEST(SynthSpectrum, DistanceIsZeroForTheSameClipAndGrowsWithTheDifference) {
    // A 1 kHz tone burst, the same an octave up, and the first one with a noise burst mixed in.
    auto tone = [](double hz, bool noisy) {
        std::vector<int16_t> s(static_cast<size_t>(0.2 * kSampleRate));
        uint32_t seed = 7;
        for (size_t i = 0; i < s.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits of the generator divided by 2^24 and less 0.5 give noise from -0.5
            // up to just under 0.5, in the first quarter of the clip only. Tone and noise together
            // stay within 1.5, and 12000 * 1.5 = 18000 fits an int16_t. The fixed seed makes the
            // burst the same on each run.
            double noise = noisy && i < s.size() / 4 ? (static_cast<double>(seed >> 8) / (1 << 24) - 0.5) : 0;
            s[i] =
                static_cast<int16_t>(12000 * (std::sin(2 * std::numbers::pi * hz * i / kSampleRate) + noise));
        }
        return OpeningSpectrogram(s);
    };
    const Spectrogram a = tone(1000, false), up = tone(2000, false), noisy = tone(1000, true);
    EXPECT_EQ(a.frames, 8);
    EXPECT_DOUBLE_EQ(SpectralDistance(a, a), 0);
    EXPECT_GT(SpectralDistance(a, noisy), 3);
    // Ranks the two differences: moving the tone to another octave must count for more than adding
    // noise to the same tone.
    EXPECT_GT(SpectralDistance(a, up), SpectralDistance(a, noisy));
    EXPECT_DOUBLE_EQ(SpectralDistance(a, up), SpectralDistance(up, a));
    // Clipping is counted sample by sample.
    EXPECT_EQ(ClippedSamples({0, 32767, -32768, 32766, -32767}), 3u);
}

TEST(SynthSpectrum, TheSniperAndShotgunsAreTheHeaviestGuns) {
    // Share of the opening's energy below 90 Hz (the 63 Hz octave), dB.
    auto lowShare = [](const char* name) {
        const Spectrogram s = OpeningSpectrogram(Render(Committed(name)));
        double low = 0, all = 0;
        for (int f = 0; f < s.frames; ++f) {
            for (int b = 0; b < s.bands; ++b) {
                // The levels lie frame after frame, so band b of frame f is at f * bands + b.
                // Decibels cannot be summed as energy, hence the conversion first: -10 dB becomes
                // 0.1, and 0 dB becomes 1.
                double e = std::pow(10.0, s.db[static_cast<size_t>(f * s.bands + b)] / 10);
                all += e;
                if (b < 1) low += e;
            }
        }
        // The result is at most 0 dB, reached when the lowest band holds everything; a tenth of
        // the energy there gives -10 dB.
        return 10 * std::log10(low / all);
    };
    // Ends up as the largest low share among the guns listed next, so each heavy gun has to beat
    // the bassiest of them. The start value lies far below any real share, so the first gun
    // replaces it.
    double lightest = -1e9;
    for (const char* name : {"shot_viper9", "shot_falcon45", "shot_marauder", "shot_hornet", "shot_wasp",
                             "shot_talon", "shot_kestrel", "shot_anvil"})
        lightest = std::max(lightest, lowShare(name));
    for (const char* heavy : {"shot_breacher", "shot_striker", "shot_longshot"})
        EXPECT_GT(lowShare(heavy), lightest) << heavy << " " << lowShare(heavy) << " vs " << lightest;
}

TEST(SynthRender, BodySecondsMeasuresTheLoudPart) {
    // 0.1 s at full level, then 0.1 s at -26 dB (a twentieth), then silence.
    std::vector<int16_t> samples(static_cast<size_t>(0.3 * kSampleRate), 0);
    // Flipping the sign on each sample keeps the magnitude constant, so the edges of the loud
    // parts fall exactly on the thirds of the clip.
    for (size_t i = 0; i < samples.size() * 2 / 3; ++i) {
        const int16_t level = i < samples.size() / 3 ? 20000 : 1000;
        samples[i] = static_cast<int16_t>(i % 2 ? level : -level);
    }
    // 1000 against 20000 is -26 dB: outside a 20 dB window, so the body ends after 0.1 s, but
    // inside a 30 dB one, which stretches it to 0.2 s. The tolerance is shorter than one sample
    // even at 192 kHz, so being a single sample off fails.
    EXPECT_NEAR(BodySeconds(samples, 20), 0.1, 1e-6);
    EXPECT_NEAR(BodySeconds(samples, 30), 0.2, 1e-6);
    EXPECT_NEAR(PeakDbfs(samples), 20 * std::log10(20000.0 / 32767.0), 1e-9);
    // An all-zero clip has no peak to measure down from, and the answer must still be a plain 0.
    EXPECT_EQ(BodySeconds(std::vector<int16_t>(100, 0), 20), 0.0);
}

TEST(SynthRender, RenderedClipRoundTripsThroughAWavFile) {
    const auto samples = Render(Committed("shot_anvil"));
    const fs::path path = ScratchPath("vt_synth_roundtrip.wav");
    const engine::Status written = engine::WriteWav(path, samples, kSampleRate);
    ASSERT_TRUE(written) << written.message();
    const auto info = engine::ReadWavInfo(path);
    // info is dereferenced below, so a failed read must end the test here. Only frame count, rate
    // and length are compared, not the samples themselves.
    ASSERT_TRUE(info) << info.message();
    EXPECT_EQ(info->frames, static_cast<int64_t>(samples.size()));
    EXPECT_EQ(info->sampleRate, kSampleRate);
    EXPECT_DOUBLE_EQ(info->LengthSeconds(), static_cast<double>(samples.size()) / kSampleRate);
    fs::remove(path);
}

TEST(SynthCli, BadRecipeFailsTheRunNamingTheFile) {
    const fs::path dir = ScratchPath("vt_synth_cli_test");
    // Process ids get reused, and an out/good.wav left by an earlier run would make the check that
    // nothing was written fail.
    fs::remove_all(dir);
    fs::create_directories(dir / "recipes");
    std::ofstream(dir / "recipes" / "good.json") << MinimalRecipe();
    std::ofstream(dir / "recipes" / "typo.json") << MinimalRecipe(R"("gian": 2,)");
    // The same command string runs twice, first with the bad recipe in the folder and then without
    // it, so the change in outcome can come only from removing that file. Messages go to err.txt
    // to be searched.
    const std::string command = std::string(VT_SYNTH_BINARY) + " " + (dir / "recipes").string() + " " +
                                (dir / "out").string() + " 2>" + (dir / "err.txt").string() + " >/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_NE(status, 0);
    std::ifstream errFile(dir / "err.txt");
    const std::string err((std::istreambuf_iterator<char>(errFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find("typo.json: layers[0]: unknown field 'gian'"), std::string::npos) << err;
    // Nothing is written when any recipe is bad, so a build never mixes old and new clips.
    EXPECT_FALSE(fs::exists(dir / "out" / "good.wav"));

    fs::remove(dir / "recipes" / "typo.json");
    EXPECT_EQ(std::system(command.c_str()), 0);
    const auto info = engine::ReadWavInfo(dir / "out" / "good.wav");
    ASSERT_TRUE(info) << info.message();
    // The frame count follows the clip's duration of 0.2 s, not the 0.1 s of its only layer.
    EXPECT_EQ(info->frames, static_cast<int64_t>(0.2 * kSampleRate));

    // Single-clip mode, and a usage error.
    const std::string synth = VT_SYNTH_BINARY;
    const std::string quiet = " >/dev/null 2>&1";
    const std::string good = (dir / "recipes" / "good.json").string();
    EXPECT_EQ(std::system((synth + " --one " + good + " " + (dir / "one.wav").string() + quiet).c_str()), 0);
    const auto one = engine::ReadWavInfo(dir / "one.wav");
    EXPECT_TRUE(one) << one.message();
    // Leaving out the output path after --one is the usage error, and it must give a non-zero
    // status.
    EXPECT_NE(std::system((synth + " --one " + good + quiet).c_str()), 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace synth
