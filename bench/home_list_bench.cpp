// How the home list's cost grows with the weapons in it: the app headless (stepped, not drawn) on
// its home view with the shipped weapon table, and with the table copied ten times over (150
// rows). `step_ms` is the mean frame step once the list is up, `median_ms` its median; the goal is 150
// weapons within twice the cost of 15, as an unchanged list should cost next to nothing a frame.
// BM_FiringScreenStep is the same step on the weapon screen of the shipped table's submachine gun,
// held down in automatic fire: the fixed cost of a frame where the game does the most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/played_app.hpp"
#include "bench/scratch_folder.hpp"
#include "content/content.hpp"
#include "engine/assets/asset_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "sdk/ads/ad_sandbox.hpp"

namespace {

constexpr double kFrameSeconds = 1.0 / 60;

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An asset root like the build's, its weapon table's records repeated `copies` times under new
// ids; the pictures and sounds are the build's own, linked.
void WriteAssets(const std::filesystem::path& root, int copies) {
    const std::filesystem::path built = VT_ASSET_ROOT;
    for (const auto& entry : std::filesystem::directory_iterator(built)) {
        if (entry.path().filename() != "Config")
            std::filesystem::create_directory_symlink(entry.path(), root / entry.path().filename());
    }
    std::filesystem::create_directories(root / "Config");
    for (const auto& entry : std::filesystem::directory_iterator(built / "Config")) {
        std::string name = entry.path().filename().string();
        if (name.rfind("ConfigMiniGame", 0) != 0)
            std::filesystem::copy_file(entry.path(), root / "Config" / name);
    }
    auto table = nlohmann::json::parse(ReadFile(built / "Config/ConfigMiniGame.json"));
    nlohmann::json records = nlohmann::json::array();
    for (int copy = 0; copy < copies; ++copy) {
        for (nlohmann::json record : table["records"]) {
            record["id"] = record["id"].get<int>() + 1000 * copy;
            if (copy) record["title"] = record["title"].get<std::string>() + " " + std::to_string(copy);
            records.push_back(std::move(record));
        }
    }
    table["records"] = std::move(records);
    std::ofstream(root / "Config/ConfigMiniGame.json", std::ios::binary) << table.dump(2);
}

void Steps(engine::World& world, int frames, bool down = false, engine::Vector2 at = {}) {
    for (int i = 0; i < frames; ++i) {
        engine::Input::BeginFrame();
        if (down && i == 0) engine::Input::PointerDown(at);
        world.Step(kFrameSeconds);
    }
}

void Tap(engine::World& world, const std::string& path) {
    engine::Vector2 at = bench::ScreenPointOf(world, path);
    Steps(world, 1, true, at);
    engine::Input::BeginFrame();
    engine::Input::PointerUp(at);
    world.Step(kFrameSeconds);
}

// Steps the app on its home view with `copies` of the weapon table, then (with `firing`) on the
// submachine gun's screen in automatic fire, and reports the frame steps.
void MeasureSteps(benchmark::State& state, int copies, bool firing) {
    bench::ScratchFolder folder("vt-home-list");
    WriteAssets(folder.path(), copies);
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    engine::PrefsStore prefs = engine::PrefsStore::MemoryOnly();
    auto prefsInUse = engine::Prefs::Use(&prefs);
    // While firing, the trace is built (as in a headless run) and its shots counted, not kept.
    bench::ShotCountingSink sink;
    std::ostream trace(&sink);
    std::optional<engine::UseScope<std::ostream>> traceInUse;
    if (firing) traceInUse.emplace(engine::Trace::Use(&trace));
    {
        engine::World world(engine::RunSetup().WithAssetRoot(folder.path()));
        sdk::ads::AdSandbox::Configure(0, sdk::ads::FillMode::None);
        content::RegisterTemplates();
        content::RegisterScenes(world);
        world.LoadScene(content::kFirstScene);
        Steps(world, 8 * 60);
        if (firing) {
            Tap(world, "//Content/hornet");
            Steps(world, 90);
            Tap(world, "//ToggleAuto");
            Steps(world, 20);
            Steps(world, 60, true, bench::ScreenPointOf(world, "//WeaponArea"));
        }
        std::vector<double> steps;
        steps.reserve(static_cast<size_t>(state.max_iterations));
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            engine::Input::BeginFrame();
            world.Step(kFrameSeconds);
            steps.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        state.counters["weapons"] = 15.0 * copies;
        if (firing) state.counters["shots"] = static_cast<double>(sink.shots);
        double total = 0;
        for (double ms : steps) total += ms;
        state.counters["step_ms"] = total / static_cast<double>(steps.size());
        // On a shared machine a frame now and then waits for the processor: the median says what a
        // frame costs.
        std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2),
                         steps.end());
        state.counters["median_ms"] = steps[steps.size() / 2];
    }
}

void BM_HomeListStep(benchmark::State& state) {
    MeasureSteps(state, static_cast<int>(state.range(0)), false);
}
BENCHMARK(BM_HomeListStep)->Arg(1)->Arg(10)->Iterations(6000)->Unit(benchmark::kMillisecond);

void BM_FiringScreenStep(benchmark::State& state) {
    MeasureSteps(state, 1, true);
}
BENCHMARK(BM_FiringScreenStep)->Iterations(6000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
