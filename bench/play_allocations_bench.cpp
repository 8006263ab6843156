// Heap allocations of the app as it is played, once warm: the home list idle, a rifle opened
// from it and fired 200 shots in each fire mode (a finger held for automatic fire), the weapon
// facts dialog and the background and light panels opened and closed. Every frame is stepped
// and drawn by the window's drawing code with the trace on, so both the window and the headless
// paths are counted. Global operator new is counted; the goal is 0 per frame and per shot.
//
// VT_ALLOC_BACKTRACE=PART (home, weapon_idle, single, burst, auto, shake, or an opened dialog or
// panel's name) prints a backtrace of every allocation counted in that part (link with -rdynamic
// to see names).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/counting_allocator.hpp"
#include "bench/played_app.hpp"

namespace {

constexpr int kWidth = 540, kHeight = 1170;  // the window's default size
constexpr long kShots = 200, kWarmShots = 20;

// Allocations and frames over the counted parts of a run.
struct Tally {
    long allocations = 0;
    long workerAllocations = 0;  // of those, on other threads (pictures rasterised on the worker)
    long frames = 0;
};

class CountedRun {
public:
    CountedRun() : app(kWidth, kHeight) {
        app.frameHook = [this](const std::function<void()>& frame) {
            long before = bench::allocations.load(), beforeWorker = bench::otherThreadAllocations.load();
            frame();
            if (tally_) {
                tally_->allocations += bench::allocations.load() - before;
                tally_->workerAllocations += bench::otherThreadAllocations.load() - beforeWorker;
                ++tally_->frames;
            }
        };
    }
    // Counts the frames `part` runs into `tally`.
    template <typename F>
    void Count(const std::string& name, Tally& tally, F&& part) {
        tally_ = &tally;
        const char* traced = std::getenv("VT_ALLOC_BACKTRACE");
        if (traced && name == traced) bench::backtraces = true;
        part();
        bench::backtraces = false;
        tally_ = nullptr;
    }

    bench::PlayedApp app;

private:
    Tally* tally_ = nullptr;
};

// Fires until `count` more shots went off, with `shoot` making one attempt; gives up (and says so)
// when the shots stop coming.
template <typename F>
void FireShots(bench::PlayedApp& app, long count, F&& shoot) {
    long until = app.shots() + count;
    for (int attempts = 0; app.shots() < until; ++attempts) {
        if (attempts > count * 20) throw std::runtime_error("the weapon stopped firing");
        shoot();
    }
}

void BM_PlayedAppAllocations(benchmark::State& state) {
    for (auto _ : state) {
        CountedRun run;
        bench::PlayedApp& app = run.app;
        const engine::Vector2 playArea{kWidth / 2.0f, kHeight * 0.4f};

        app.Wait(8);  // loading, then the home list
        Tally home;
        app.Wait(1);
        run.Count("home", home, [&] { app.Wait(2); });

        app.Tap("//Content/talon");
        app.Wait(1.5);
        Tally idle;
        run.Count("weapon_idle", idle, [&] { app.Wait(1); });

        auto tapShot = [&] {
            app.Tap(playArea);
            app.Frames(10);
        };
        auto burstShot = [&] {
            app.Tap(playArea);
            app.Frames(30);
        };
        auto heldShot = [&] { app.Frame(); };
        auto shakeShot = [&] {
            app.Shake();
            app.Frames(20);
        };
        struct Mode {
            const char* name;
            const char* toggle;
            std::function<void()> shoot;
            bool held;
        };
        Mode modes[] = {{"single", "//FireModes/ToggleSingle", tapShot, false},
                        {"burst", "//FireModes/ToggleBurst", burstShot, false},
                        {"auto", "//FireModes/ToggleAuto", heldShot, true},
                        {"shake", "//FireModes/ToggleShake", shakeShot, false}};
        long shotAllocations = 0;
        for (const Mode& mode : modes) {
            app.Tap(mode.toggle);
            app.Wait(0.5);
            if (mode.held) app.Press(playArea);
            FireShots(app, kWarmShots, mode.shoot);
            Tally firing;
            run.Count(mode.name, firing, [&] { FireShots(app, kShots, mode.shoot); });
            if (mode.held) app.Release(playArea);
            app.Wait(1);
            state.counters[std::string("per_shot_") + mode.name] =
                static_cast<double>(firing.allocations) / kShots;
            shotAllocations += firing.allocations;
        }

        auto openAndClose = [&](const char* open, const char* close) {
            app.Tap(open);
            app.Wait(1);
            app.Tap(close);
            app.Wait(1);
        };
        struct Opened {
            const char* name;
            const char* open;
            const char* close;
        };
        Opened opened[] = {{"dialog_infor", "//BtnInfor", "//DialogInfor(Clone)/BaseDialogAnimation/BtnExit"},
                           {"panel_background", "//BtnBG", "//BtnBG"},
                           {"panel_light", "//BtnFlash", "//BtnFlash"}};
        for (const Opened& o : opened) {
            openAndClose(o.open, o.close);  // the first opening builds what later ones reuse
            Tally cycles;
            run.Count(o.name, cycles, [&] {
                for (int i = 0; i < 5; ++i) openAndClose(o.open, o.close);
            });
            state.counters[std::string("per_open_") + o.name] = static_cast<double>(cycles.allocations) / 5;
            // The frames run back to back, faster than a window paced to its display, so the picture
            // worker lags more frames behind and more sizes of an animated picture are asked of it.
            state.counters[std::string("per_open_") + o.name + "_main_thread"] =
                static_cast<double>(cycles.allocations - cycles.workerAllocations) / 5;
        }

        state.counters["per_frame_home"] = static_cast<double>(home.allocations) / home.frames;
        state.counters["per_frame_weapon_idle"] = static_cast<double>(idle.allocations) / idle.frames;
        state.counters["per_shot_all_modes"] = static_cast<double>(shotAllocations) / (4 * kShots);
    }
}
BENCHMARK(BM_PlayedAppAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
