// The engine's hot paths: one frame of a busy world, and a publish on the event bus.
#include <benchmark/benchmark.h>

#include "engine/core/world.hpp"
#include "game/core/observer.hpp"

namespace {

struct Spinner : engine::Component {
    float angle = 0;

protected:
    void Update() override {
        angle += 90.0f * engine::Time::deltaTime();
        gameObject().SetLocalEulerAngles({0, 0, angle});
    }
};

// One frame with 1,000 active objects, each with a frame step.
void BM_FrameWith1000Objects(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 1000; ++i) world.CreateObject("Spinner").AddComponent<Spinner>();
    world.Step(1.0 / 60);  // Start steps out of the way
    for (auto _ : state) world.Step(1.0 / 60);
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

struct Handler : engine::Component {
    int calls = 0;
    void OnFire(Varnexa::Base::DesignPattern::ObserverParam*) { ++calls; }
};

// A publish delivered to 10 handlers.
void BM_PublishTo10Handlers(benchmark::State& state) {
    using Varnexa::Base::DesignPattern::Observer;
    engine::World world;
    Observer& bus = world.CreateObject("Observer").AddComponent<Observer>();
    for (int i = 0; i < 10; ++i) {
        Handler& h = world.CreateObject("H").AddComponent<Handler>();
        bus.AddObserver("OnFire", Observer::CallBackObsever::Of(&h, &Handler::OnFire));
    }
    for (auto _ : state) bus.Notify("OnFire");
}
BENCHMARK(BM_PublishTo10Handlers);

}  // namespace

BENCHMARK_MAIN();
