// Sound recipes: any text is a recipe or an error naming the file and the problem, and a short
// recipe renders to samples that peak where it says.
#include "fuzz/fuzz_support.hpp"
#include "tools/sound_synth/recipe.hpp"
#include "tools/sound_synth/render.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<synth::Recipe> recipe = synth::ParseRecipe(text, "recipes/fuzz.json", &error);
    if (!recipe) {
        FUZZ_CHECK(error.rfind("recipes/fuzz.json: ", 0) == 0);
        return 0;
    }
    // Rendering takes time in proportion to length; short clips reach every path.
    if (recipe->duration > 0.25 || recipe->layers.size() > 4) return 0;
    std::vector<int16_t> samples = synth::Render(*recipe);
    FUZZ_CHECK(!samples.empty());
    FUZZ_CHECK(synth::PeakDbfs(samples) <= recipe->peakDb + 0.5);
    return 0;
}
