// volleytone-synth: renders the app's clips from their recipes.
//   volleytone-synth RECIPE_DIR OUT_DIR         every RECIPE_DIR/*.json to OUT_DIR/<name>.wav
//   volleytone-synth --one RECIPE.json OUT.wav  a single clip
//   volleytone-synth --compare RECIPE_DIR NAME...
//                                               how far apart the openings of the named clips are
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/audio/wav_file.hpp"
#include "tools/sound_synth/recipe.hpp"
#include "tools/sound_synth/render.hpp"
#include "tools/sound_synth/spectrum.hpp"

namespace fs = std::filesystem;

namespace {

// Exit code for a wrong command line. Recipes that do not load and clips that cannot be written
// exit with 1, so a build script can tell the two apart.
constexpr int kUsageError = 2;

void PrintUsage() {
    // Goes to stderr for --help as well; only the exit code, 0 or 2, separates a request for help
    // from a wrong command line.
    std::fprintf(stderr,
                 "usage: volleytone-synth RECIPE_DIR OUT_DIR\n"
                 "       volleytone-synth --one RECIPE.json OUT.wav\n"
                 "       volleytone-synth --compare RECIPE_DIR NAME...\n");
}

// Writes beside the target and renames, so an interrupted build never leaves a partial clip that
// looks up to date.
bool WriteClip(const synth::Recipe& recipe, const fs::path& out) {
    const std::vector<int16_t> samples = synth::Render(recipe);
    // The suffix goes after the whole name, so hit.wav is written as hit.wav.tmp in the same
    // folder. Staying in that folder keeps the rename within one file system.
    const fs::path temp = out.string() + ".tmp";
    if (engine::Status written = engine::WriteWav(temp, samples, synth::kSampleRate); !written) {
        std::fprintf(stderr, "volleytone-synth: %s\n", written.message().c_str());
        return false;
    }
    std::error_code ec;
    fs::rename(temp, out, ec);
    if (ec) {
        std::fprintf(stderr, "volleytone-synth: %s: cannot rename into place: %s\n", out.string().c_str(),
                     ec.message().c_str());
        // This call overwrites ec, so the rename error has to be printed before it.
        fs::remove(temp, ec);
        return false;
    }
    // The cast keeps the fraction of a second: half as many samples as kSampleRate print as 0.500.
    std::printf("%-16s %6.3f s  peak %5.1f dBFS\n", recipe.name.c_str(),
                static_cast<double>(samples.size()) / synth::kSampleRate, synth::PeakDbfs(samples));
    return true;
}

// The printed line shows the recipe's name, which comes from the recipe file and not from OUT:
// rendering a.json to b.wav reports "a".
int RenderOne(const fs::path& recipePath, const fs::path& out) {
    std::string error;
    const auto recipe = synth::LoadRecipe(recipePath, &error);
    if (!recipe) {
        std::fprintf(stderr, "volleytone-synth: %s\n", error.c_str());
        return 1;
    }
    // A bare file name has an empty parent path: it lands in the current folder and there is
    // nothing to create.
    if (out.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(out.parent_path(), ec);
    }
    return WriteClip(*recipe, out) ? 0 : 1;
}

// Works in three passes: collect the paths, load all the recipes, then render and write. A recipe
// that does not load therefore stops the run before the output folder is touched.
int RenderAll(const fs::path& recipeDir, const fs::path& outDir) {
    std::error_code ec;
    if (!fs::is_directory(recipeDir, ec)) {
        std::fprintf(stderr, "volleytone-synth: %s: not a directory\n", recipeDir.string().c_str());
        return 1;
    }
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(recipeDir, ec)) {
        // Subfolders are not entered, and the extension is compared exactly, so hit.JSON is passed
        // over.
        if (entry.is_regular_file() && entry.path().extension() == ".json") paths.push_back(entry.path());
    }
    if (ec) {
        std::fprintf(stderr, "volleytone-synth: %s: %s\n", recipeDir.string().c_str(), ec.message().c_str());
        return 1;
    }
    // A folder without recipes is an error, so that a wrong RECIPE_DIR does not pass for a
    // successful run.
    if (paths.empty()) {
        std::fprintf(stderr, "volleytone-synth: %s: no .json recipes\n", recipeDir.string().c_str());
        return 1;
    }
    // directory_iterator gives entries in no specified order; sorting makes errors and clip lines
    // come out in the same order on every run.
    std::sort(paths.begin(), paths.end());

    // Check every recipe before writing anything, and report every bad one in a single run.
    std::vector<synth::Recipe> recipes;
    bool ok = true;
    for (const fs::path& path : paths) {
        std::string error;
        if (auto recipe = synth::LoadRecipe(path, &error)) {
            recipes.push_back(std::move(*recipe));
        } else {
            std::fprintf(stderr, "volleytone-synth: %s\n", error.c_str());
            ok = false;
        }
    }
    if (!ok) return 1;

    // An output folder that already exists is no error here.
    fs::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "volleytone-synth: %s: cannot create: %s\n", outDir.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    // Stops at the first clip that cannot be written. Clips finished before it stay in place, each
    // complete because of the rename.
    for (const synth::Recipe& recipe : recipes) {
        if (!WriteClip(recipe, outDir / (recipe.name + ".wav"))) return 1;
    }
    return 0;
}

// The spectral distance (dB) between the first 200 ms of every two named clips, as a table, then
// each clip's closest neighbour and clipped samples. Fails when a recipe does not load.
int Compare(const fs::path& recipeDir, const std::vector<std::string_view>& names) {
    // Both vectors run parallel to names: index i means the same clip in all three. This holds
    // because a recipe that fails to load returns before the table starts.
    std::vector<synth::Spectrogram> spectra;
    std::vector<size_t> clipped;
    for (std::string_view name : names) {
        std::string error;
        const auto recipe = synth::LoadRecipe(recipeDir / (std::string(name) + ".json"), &error);
        if (!recipe) {
            std::fprintf(stderr, "volleytone-synth: %s\n", error.c_str());
            return 1;
        }
        const std::vector<int16_t> samples = synth::Render(*recipe);
        spectra.push_back(synth::OpeningSpectrogram(samples));
        clipped.push_back(synth::ClippedSamples(samples));
    }
    // The blank corner is as wide as a row label below: 2 digits, a space and 17 characters of
    // name make 20. Each column then takes 6 characters, the "-" cell included; change these
    // widths together.
    std::printf("%-20s", "");
    for (size_t j = 0; j < names.size(); ++j) std::printf(" %5zu", j + 1);
    std::printf("   nearest  clipped\n");
    for (size_t i = 0; i < names.size(); ++i) {
        // The precision bounds the read, since a string_view need not end in a null character.
        std::printf("%2zu %-17.*s", i + 1, static_cast<int>(names[i].size()), names[i].data());
        double nearest = 1e9;
        for (size_t j = 0; j < names.size(); ++j) {
            const double d = synth::SpectralDistance(spectra[i], spectra[j]);
            // A clip is left out as its own neighbour. The test is on the position, so a name
            // given twice counts as two clips.
            if (j != i) nearest = std::min(nearest, d);
            if (j == i) {
                std::printf("     -");
            } else {
                std::printf(" %5.1f", d);
            }
        }
        std::printf("   %7.1f  %7zu\n", nearest, clipped[i]);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The views point into argv, which outlives them.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        PrintUsage();
        return 0;
    }
    if (args.size() >= 3 && args[0] == "--compare")
        return Compare(args[1], std::vector<std::string_view>(args.begin() + 2, args.end()));
    if (args.size() == 3 && args[0] == "--one") return RenderOne(args[1], args[2]);
    // A first argument with a leading dash is refused here, so a mistyped option falls through to
    // the usage text instead of being taken for a folder. A folder really named that way can be
    // given as ./-name.
    if (args.size() == 2 && !args[0].starts_with("-")) return RenderAll(args[0], args[1]);
    PrintUsage();
    return kUsageError;
}
