// The engine's hot paths: one frame of a busy world, a publish on the event bus, the reads every
// frame makes of the run's state (input, screen, singletons) through their facades, and the
// searches for components by type that the interface makes every frame.
#include <benchmark/benchmark.h>

#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/core/observer.hpp"
#include "game/core/singleton.hpp"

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

// Forty more kinds of state in the run, so a lookup that searched them would show.
template <int N>
struct OtherState {
    int value = N;
};
template <int... N>
void FillRunContext(engine::RunContext& run, std::integer_sequence<int, N...>) {
    (run.Get<OtherState<N>>(), ...);
}

struct Manager : Varnexa::Base::DesignPattern::PersistentSingleton<Manager> {};

// A frame's worth of reads of the run's state through the facades, 100 of each: the pointer,
// its position, the screen's width and a manager's Instance().
void BM_RunStateReads(benchmark::State& state) {
    engine::World world;
    FillRunContext(world.context(), std::make_integer_sequence<int, 40>{});
    world.CreateObject("Manager").AddComponent<Manager>();
    engine::Input::PointerDown({540, 960});
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            benchmark::DoNotOptimize(engine::Input::GetMouseButton());
            benchmark::DoNotOptimize(engine::Input::mousePosition());
            benchmark::DoNotOptimize(engine::Screen::width());
            benchmark::DoNotOptimize(Manager::Instance());
        }
    }
    state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(BM_RunStateReads);

// Component types a few classes deep, as the game's are (a view on a base view on a component).
struct Widget : engine::Component {};
struct Panel : Widget {};
template <int N>
struct Part : Panel {};
struct Wanted : engine::Component {};

// 100 searches by type, as a frame of the interface makes them: 0 on an object of eight
// components none of which is the type, 1 for a base of the second of them, 2 a widget's opacity
// through eight ancestors, each with a rectangle and a picture and every other one a group.
void BM_ComponentSearch(benchmark::State& state) {
    engine::World world;
    engine::GameObject& object = world.CreateObject("Parts");
    object.AddComponent<engine::RectTransform>();
    object.AddComponent<Part<1>>();
    object.AddComponent<Part<2>>();
    object.AddComponent<Part<3>>();
    object.AddComponent<Part<4>>();
    object.AddComponent<Part<5>>();
    object.AddComponent<engine::Image>();
    object.AddComponent<Part<6>>();
    engine::GameObject* leaf = &world.CreateObject("Root");
    for (int depth = 0; depth < 8; ++depth) {
        leaf->AddComponent<engine::RectTransform>();
        leaf->AddComponent<engine::Image>();
        if (depth % 2) leaf->AddComponent<engine::CanvasGroup>().alpha = 0.9f;
        leaf = &world.CreateObject("Child", leaf);
    }
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            if (mode == 0) benchmark::DoNotOptimize(object.GetComponent<Wanted>());
            if (mode == 1) benchmark::DoNotOptimize(object.GetComponent<Widget>());
            if (mode == 2) benchmark::DoNotOptimize(engine::CanvasGroup::AlphaOf(*leaf));
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ComponentSearch)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
