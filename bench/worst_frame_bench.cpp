// The longest frame (step and draw) of a run that opens every screen and panel once, as a player
// first meets them, on SDL's software renderer at a 1080 x 2340 phone screen with pictures
// scheduled as in the window: loading, the home list and its settings, a rifle's screen with its
// facts and settings dialogs, both panels with every background and light picked, each fire mode,
// then back home and another weapon. The goal: no frame after the first over 25 ms (a frame and a
// half of 60 Hz); `worst_ms` is the longest, and the label names the step of the run it came in;
// the longest frame of each step is printed after the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/played_app.hpp"
#include "engine/backends/sdl_draw/sdl_renderer.hpp"

namespace {

constexpr int kWidth = 1080, kHeight = 2340;
constexpr double kGoalMs = 25;

void BM_WorstFrameOpeningEveryScreen(benchmark::State& state) {
    for (auto _ : state) {
        bench::PlayedApp app(kWidth, kHeight);
        double worst = 0, total = 0;
        long frames = 0, over = 0;
        size_t worstStep = 0;
        size_t step = 0;
        bool first = true;
        std::vector<std::string> steps;
        std::vector<double> worstOfStep;  // the longest frame of each step of the run
        app.frameHook = [&](const std::function<void()>& frame) {
            const engine::SdlRenderer::Stats& stats = app.frame().renderer().stats();
            int64_t texts = stats.texts, rasters = stats.rasters;
            auto start = std::chrono::steady_clock::now();
            frame();
            texts = stats.texts - texts;
            rasters = stats.rasters - rasters;
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (first) {
                first = false;
                return;
            }
            ++frames;
            total += ms;
            if (ms > kGoalMs) {
                ++over;
                std::fprintf(stderr,
                             "frame %ld over 25 ms: %.1f ms (step %.1f, draw %.1f; %lld texts rendered, %lld "
                             "pictures rasterised) in %s\n",
                             frames, ms, app.lastStepMs, app.lastDrawMs, static_cast<long long>(texts),
                             static_cast<long long>(rasters), steps[step].c_str());
            }
            if (ms > worst) {
                worst = ms;
                worstStep = step;
            }
            worstOfStep[step] = std::max(worstOfStep[step], ms);
        };
        auto at = [&](const char* name) {
            step = steps.size();
            steps.emplace_back(name);
            worstOfStep.push_back(0);
        };
        const engine::Vector2 playArea{kWidth / 2.0f, kHeight * 0.4f};

        at("loading");
        app.Wait(8);
        at("home settings");
        app.Tap("//StartView(Clone)/SafeArea/BtnSetting");
        app.Wait(1);
        app.Tap("//DialogSetting(Clone)/BaseDialogAnimation/BtnExit");
        app.Wait(1);
        at("open talon");
        app.Tap("//Content/talon");
        app.Wait(1.5);
        at("fire modes");
        for (const char* mode : {"//FireModes/ToggleSingle", "//FireModes/ToggleBurst",
                                 "//FireModes/ToggleAuto", "//FireModes/ToggleShake"}) {
            app.Tap(mode);
            app.Wait(0.3);
            app.Tap(playArea);
            app.Shake();
            app.Wait(0.7);
        }
        at("facts dialog");
        app.Tap("//BtnInfor");
        app.Wait(1);
        app.Tap("//DialogInfor(Clone)/BaseDialogAnimation/BtnExit");
        app.Wait(1);
        at("settings dialog");
        app.Tap("//SafeArea/BtnSetting");
        app.Wait(1);
        app.Tap("//DialogSetting(Clone)/BaseDialogAnimation/BtnExit");
        app.Wait(1);
        at("background panel");
        app.Tap("//BtnBG");
        app.Wait(0.6);
        for (const char* item : {"//BackgroundContent/Item(Clone)#1", "//BackgroundContent/Item(Clone)#2",
                                 "//BackgroundContent/Item(Clone)#3", "//BackgroundContent/Item"}) {
            app.Tap(item);
            app.Wait(0.5);
        }
        app.Tap("//BtnBG");
        app.Wait(0.6);
        at("light panel");
        app.Tap("//BtnFlash");
        app.Wait(0.6);
        for (const char* item :
             {"//FlashContent/Item(Clone)#1", "//FlashContent/Item(Clone)#2", "//FlashContent/Item"}) {
            app.Tap(item);
            app.Wait(0.5);
        }
        app.Tap("//BtnFlash");
        app.Wait(0.6);
        at("back home");
        app.Tap("//SafeArea/BtnBack");
        app.Wait(1.5);
        at("open viper9");
        app.Tap("//Content/viper9");
        app.Wait(1.5);
        app.Tap(playArea);
        app.Wait(1);

        for (size_t i = 0; i < steps.size(); ++i) {
            std::fprintf(stderr, "longest frame in %s: %.1f ms\n", steps[i].c_str(), worstOfStep[i]);
        }
        state.counters["worst_ms"] = worst;
        state.counters["mean_ms"] = total / static_cast<double>(frames);
        state.counters["frames_over_25ms"] = static_cast<double>(over);
        state.SetLabel("worst in: " + steps[worstStep]);
    }
}
BENCHMARK(BM_WorstFrameOpeningEveryScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
