// Drawing the app's screens on SDL's software renderer at a 1080 x 2340 phone screen: each
// iteration steps the world a 60 Hz frame and draws it, 600 frames a run. The counter
// `budget_share` is the mean frame (step and draw) over the 16.7 ms a 60 Hz frame may take.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "content/content.hpp"
#include "engine/assets/asset_store.hpp"
#include "engine/backends/headless/script.hpp"
#include "engine/backends/sdl_draw/offscreen_frame.hpp"
#include "engine/backends/sdl_draw/sdl_renderer.hpp"
#include "engine/backends/sdl_draw/software_blit.hpp"
#include "engine/core/log.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "sdk/ads/ad_sandbox.hpp"

namespace {

constexpr int kWidth = 1080, kHeight = 2340;
constexpr double kBudgetSeconds = 1.0 / 60;

// Presses and releases the primary pointer on `object` over two frames, as a finger would.
void TapObject(engine::World& world, const char* path) {
    engine::GameObject* target = engine::FindByScriptPath(world, path);
    float x = 0, y = 0;
    for (const auto& c : target ? target->components() : decltype(target->components()){}) {
        if (c->TryGetScreenPoint(x, y)) break;
    }
    engine::Input::BeginFrame();
    engine::Input::PointerDown({x, y});
    world.Step(kBudgetSeconds);
    engine::Input::BeginFrame();
    engine::Input::PointerUp({x, y});
    world.Step(kBudgetSeconds);
}

// Scrolls the home list by dragging a finger up the screen over `frames` frames.
void DragUp(engine::World& world, int frames) {
    engine::Input::BeginFrame();
    engine::Input::PointerDown({540, 300});
    world.Step(kBudgetSeconds);
    for (int i = 1; i <= frames; ++i) {
        engine::Input::BeginFrame();
        engine::Input::PointerMove({540, 300 + 1700.0f * static_cast<float>(i) / static_cast<float>(frames)});
        world.Step(kBudgetSeconds);
    }
    engine::Input::BeginFrame();
    engine::Input::PointerUp({540, 2000});
    for (int i = 0; i < 60; ++i) world.Step(kBudgetSeconds);
}

// The app as it starts, stepped `seconds` in: 1 s shows the loading screen, 7 s the home view.
// With `weapon`, that weapon is then opened (after `scrolls` drags up the list to reach its row)
// and fired every 10th frame while it is drawn. `asInTheWindow`: each frame is drawn as the
// software window draws it, only where it changed since the frame before, which it still holds.
void DrawAppAfter(benchmark::State& state, double seconds, const char* weapon = nullptr, int scrolls = 0,
                  bool asInTheWindow = false) {
    engine::Log::SetPrintLevel(engine::LogLevel::Warning);
    engine::PrefsStore prefs = engine::PrefsStore::MemoryOnly();
    auto prefsInUse = engine::Prefs::Use(&prefs);
    // No test ads: the screens themselves are measured.
    {
        engine::World world(engine::RunSetup().WithAssetRoot(VT_ASSET_ROOT).WithScreen(kWidth, kHeight));
        sdk::ads::AdSandbox::Configure(0, sdk::ads::FillMode::None);
        content::RegisterTemplates();
        content::RegisterScenes(world);
        world.LoadScene(content::kFirstScene);
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.Step(kBudgetSeconds);
        if (weapon) {
            for (int i = 0; i < scrolls; ++i) DragUp(world, 12);
            TapObject(world, weapon);
            for (int i = 0; i < 90; ++i) world.Step(kBudgetSeconds);
        }

        engine::OffscreenFrame frame(kWidth, kHeight);
        frame.renderer().DrawOnlyWhatChanged(asInTheWindow);
        frame.Draw(world);  // the first drawing rasterises every picture once
        frame.renderer().MarkShown();
        double total = 0;
        int64_t n = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            engine::Input::BeginFrame();
            if (weapon && n % 10 == 0) engine::Input::PointerDown({540, 900});
            if (weapon && n % 10 == 1) engine::Input::PointerUp({540, 900});
            ++n;
            world.Step(kBudgetSeconds);
            frame.Draw(world);
            frame.renderer().MarkShown();
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        const engine::SdlRenderer::Stats& stats = frame.renderer().stats();
        state.counters["budget_share"] = total / static_cast<double>(state.iterations()) / kBudgetSeconds;
        state.counters["graphics"] = stats.graphics;
        state.counters["sprites"] = stats.sprites;
        state.counters["rasters"] = static_cast<double>(stats.rasters);
    }
}

void BM_LoadingScreen(benchmark::State& state) {
    DrawAppAfter(state, 1);
}
BENCHMARK(BM_LoadingScreen)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_HomeView(benchmark::State& state) {
    DrawAppAfter(state, 7);
}
BENCHMARK(BM_HomeView)->Iterations(600)->Unit(benchmark::kMillisecond);

// The weapon screen of a rifle being fired: backdrop, weapon, flashes, casings and the controls.
void BM_WeaponScreenFiring(benchmark::State& state) {
    DrawAppAfter(state, 7, "//Content/talon");
}
BENCHMARK(BM_WeaponScreenFiring)->Iterations(600)->Unit(benchmark::kMillisecond);

// The same drawn as the software window draws it.
void BM_WeaponScreenFiringInTheWindow(benchmark::State& state) {
    DrawAppAfter(state, 7, "//Content/talon", 0, true);
}
BENCHMARK(BM_WeaponScreenFiringInTheWindow)->Iterations(600)->Unit(benchmark::kMillisecond);

// The time bomb's screen: the bomb, its controls and the digits on its clock face in the world.
void BM_TimeBombScreen(benchmark::State& state) {
    DrawAppAfter(state, 7, "//Content/timebomb", 4);
}
BENCHMARK(BM_TimeBombScreen)->Iterations(600)->Unit(benchmark::kMillisecond);

// The kicked rifle's turned copy alone: a 972 x 323 picture, a rifle's outline of opaque pixels in
// a clear box with soft edges, turned 4 degrees onto a 1080 x 2340 frame, as a shot's kick draws
// it twice a frame (its shadow and itself).
void BM_TurnedRifleCopy(benchmark::State& state) {
    constexpr int kW = 972, kH = 323;
    std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // A barrel along the top, a stock and a grip below it, their edges half clear.
            bool barrel = y > 60 && y < 140, stock = x < 260 && y<230, grip = x> 380 && x < 470 && y < 300;
            bool edge = (y == 61 || y == 139 || x == 259 || x == 381);
            uint32_t alpha = barrel || stock || grip ? (edge ? 0x80u : 0xffu) : 0;
            pixels[static_cast<size_t>(y) * kW + x] = alpha << 24 | (0x30u + x % 64) << 16 | 0x3030u;
        }
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    engine::TurnedCopy copy;
    copy.pixels = pixels.data();
    copy.width = kW;
    copy.height = kH;
    copy.pitch = kW * 4;
    copy.dst = {40.8f, 986.1f, 972.0f, 322.7f};
    copy.degrees = -3.95;
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine::DrawTurned(target, nullptr, copy);
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["budget_share"] = total / static_cast<double>(state.iterations()) / kBudgetSeconds;
    SDL_FreeSurface(target);
}
BENCHMARK(BM_TurnedRifleCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
