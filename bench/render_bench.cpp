// Drawing the app's screens on SDL's software renderer at a 1080 x 2340 phone screen: each
// iteration steps the world a 60 Hz frame and draws it, 600 frames a run. The counter
// `budget_share` is the mean frame (step and draw) over the 16.7 ms a 60 Hz frame may take.
#include <benchmark/benchmark.h>

#include <chrono>

#include "content/content.hpp"
#include "engine/assets/asset_store.hpp"
#include "engine/backends/sdl/offscreen_frame.hpp"
#include "engine/backends/sdl/sdl_renderer.hpp"
#include "engine/core/log.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/prefs_store.hpp"

namespace {

constexpr int kWidth = 1080, kHeight = 2340;
constexpr double kBudgetSeconds = 1.0 / 60;

// The app as it starts, stepped `seconds` in: 1 s shows the loading screen, 7 s the home view.
void DrawAppAfter(benchmark::State& state, double seconds) {
    engine::Log::SetPrintLevel(engine::LogLevel::Warning);
    engine::PrefsStore prefs = engine::PrefsStore::MemoryOnly();
    engine::Prefs::Use(&prefs);
    engine::AssetStore::SetRoot(VT_ASSET_ROOT);
    {
        engine::World world;
        engine::Screen::SetDevice(kWidth, kHeight, {0, 0, kWidth, kHeight});
        content::RegisterTemplates();
        content::RegisterScenes(world);
        world.LoadScene(content::kFirstScene);
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.Step(kBudgetSeconds);

        engine::OffscreenFrame frame(kWidth, kHeight);
        frame.Draw(world);  // the first drawing rasterises every picture once
        double total = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            world.Step(kBudgetSeconds);
            frame.Draw(world);
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        const engine::SdlRenderer::Stats& stats = frame.renderer().stats();
        state.counters["budget_share"] = total / static_cast<double>(state.iterations()) / kBudgetSeconds;
        state.counters["graphics"] = stats.graphics;
        state.counters["sprites"] = stats.sprites;
    }
    engine::Prefs::Use(nullptr);
}

void BM_LoadingScreen(benchmark::State& state) {
    DrawAppAfter(state, 1);
}
BENCHMARK(BM_LoadingScreen)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_HomeView(benchmark::State& state) {
    DrawAppAfter(state, 7);
}
BENCHMARK(BM_HomeView)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
