// The tween step with 1,000 running tweens, as a share of a 60 Hz frame (frame_pct: the whole
// frame of a world holding only the tweened objects, against 16.7 ms; the /0 row is the empty
// frame it includes), and the cost of making a
// tween once the pool is warm. Heap allocations are counted to show the warm paths make none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/counting_allocator.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tween.hpp"

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr double kFrameMs = 1000.0 / 60.0;

struct Fade : engine::Component {
    float alpha = 1;
};

// A mix like a busy screen: moves, rotations, scales, punches and generic fades, looping forever.
void StartTweens(engine::World& world, std::vector<engine::GameObject*>& objects, int count) {
    using namespace engine;
    for (int i = 0; i < count; ++i) {
        GameObject& o = world.CreateObject("T");
        objects.push_back(&o);
        switch (i % 5) {
            case 0:
                Tweens::DOMove(o, {1, 2, 3}, 0.7f).SetLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                Tweens::DOLocalRotate(o, {0, 0, 170}, 0.9f).SetLoops(-1).SetEase(Ease::InOutSine);
                break;
            case 2:
                Tweens::DOScale(o, 1.3f, 0.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutBack);
                break;
            case 3:
                Tweens::DOPunchScale(o, {1, 1, 1}, 0.4f).SetLoops(-1);
                break;
            case 4: {
                Fade& f = o.AddComponent<Fade>();
                Tween::To(
                    f, [&f] { return f.alpha; }, [&f](float a) { f.alpha = a; }, 0.0f, 2)
                    .SetLoops(-1, LoopType::Yoyo);
                break;
            }
        }
    }
}

void BM_FrameWith1000Tweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::World world;
    std::vector<engine::GameObject*> objects;
    StartTweens(world, objects, count);
    world.Step(kFrame);  // warm
    long before = bench::allocations.load();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) world.Step(kFrame);
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    long allocs = bench::allocations.load() - before;
    state.counters["frame_pct"] = 100.0 * spent.count() / static_cast<double>(state.iterations()) / kFrameMs;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["tweens"] = engine::Tweens::ActiveCount();
}
BENCHMARK(BM_FrameWith1000Tweens)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Making, running and killing a tween on a warm pool.
void BM_MakeAndKillWarm(benchmark::State& state) {
    using namespace engine;
    World world;
    GameObject& o = world.CreateObject("T");
    for (int i = 0; i < 64; ++i) Tweens::DOScale(o, 2, 1);
    world.Step(kFrame);
    Tweens::Kill(o);
    world.Step(kFrame);
    int completions = 0;
    long before = bench::allocations.load();
    for (auto _ : state) {
        Tweens::DOScale(o, 2, 1).SetEase(Ease::OutBack).OnComplete([&completions] { ++completions; });
        Tweens::Kill(o);
        world.Step(kFrame);
    }
    long allocs = bench::allocations.load() - before;
    state.counters["allocs_per_tween"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(completions);
}
BENCHMARK(BM_MakeAndKillWarm);

}  // namespace

BENCHMARK_MAIN();
