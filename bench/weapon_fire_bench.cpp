// Sustained automatic fire of a rifle in a play scene: heap allocations per shot once the pool is
// warm (global operator new is counted), and the engine frame time against the 60 Hz budget.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <streambuf>

#include "bench/counting_allocator.hpp"
#include "content/weapons/weapon_templates.hpp"
#include "engine/assets/asset_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/templates.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/render/camera.hpp"
#include "engine/trace/trace.hpp"
#include "game/core/observer.hpp"
#include "game/core/pooling_object.hpp"
#include "game/data/data_api_controller.hpp"
#include "game/flow/game_mgr.hpp"
#include "game/gameplay/camera_controller.hpp"
#include "game/gameplay/gun_weapon.hpp"

namespace {

// Discards the trace: it is still built, as in a headless run, but not kept.
struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct ShotCounter : engine::Component {
    long shots = 0;
    void OnFire(Varnexa::Base::DesignPattern::ObserverParam*) { ++shots; }
};

// The play scene of a run with the rifle shown in automatic mode and the finger held down.
class FiringScene {
public:
    FiringScene() : trace(&sink) {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        content::RegisterWeaponTemplates();
        using namespace Varnexa;
        auto& bus = world.CreateObject("Observer").AddComponent<Base::DesignPattern::Observer>();
        world.CreateObject("DataAPIController").AddComponent<DataAPIController>().OnInit(nullptr);
        {
            // GameMgr's start-up wants the whole app; only its delayed actions matter here.
            engine::LogCapture quiet;
            world.CreateObject("GameMgr").AddComponent<GameMgr>();
        }
        world.CreateObject("PoolingObject").AddComponent<Base::DesignPattern::PoolingObject>();
        engine::GameObject& camera = world.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.SetPosition({0, 0, -10});
        camera.AddComponent<engine::Camera>();
        engine::GameObject& holder = world.CreateObject("GameController");
        auto& kick = camera.AddComponent<CameraController>();
        kick._gun = engine::Ref<engine::GameObject>(holder);
        kick.posEffect = {-0.1f, 0.05f, 0};
        kick.eulerEffect = {0, 0, 4};
        counter = &world.CreateObject("Counter").AddComponent<ShotCounter>();
        bus.AddObserver("OnFire",
                        Base::DesignPattern::Observer::CallBackObsever::Of(counter, &ShotCounter::OnFire));
        engine::GameObject& gun = world.Instantiate(*engine::Templates::Load("Weapons/talon"), &holder);
        gun.SetLocalPosition({});
        // A 20-round magazine: the warm-up then includes an emptying and its refill.
        auto* rifle = gun.GetComponent<GunWeapon>();
        rifle->_NumberAmor = rifle->NumberBullet = 20;
        bus.Notify("OnAutoChange");
        traceInUse.emplace(engine::Trace::Use(&trace));
        Frame();
        engine::Input::PointerDown({540, 960});
    }
    void Frame() {
        engine::Input::BeginFrame();
        world.Step(1.0 / 60);
    }
    // Steps frames until `count` more shots have been fired.
    void FireShots(long count) {
        long until = counter->shots + count;
        while (counter->shots < until) Frame();
    }

    NullBuffer sink;
    std::ostream trace;
    engine::PrefsStore store = engine::PrefsStore::MemoryOnly();
    // The build's asset root sits next to the folder of this executable (bench/).
    engine::World world{
        engine::RunSetup()
            .WithAssetRoot(std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() /
                           "assets")
            .WithSeed(1)
            .WithScreen(1080, 1920)};
    engine::UseScope<engine::PrefsStore> storeInUse = engine::Prefs::Use(&store);
    ShotCounter* counter = nullptr;
    std::optional<engine::UseScope<std::ostream>> traceInUse;
};

// Heap allocations over 200 shots of automatic fire after the first 20 (pool warm); must be 0.
void BM_AutoFireAllocationsAfterWarmUp(benchmark::State& state) {
    long counted = 0;
    for (auto _ : state) {
        FiringScene scene;
        scene.FireShots(20);
        long before = bench::allocations.load();
        scene.FireShots(200);
        counted = bench::allocations.load() - before;
    }
    state.counters["allocations_per_200_shots"] = static_cast<double>(counted);
}
BENCHMARK(BM_AutoFireAllocationsAfterWarmUp)->Iterations(1)->Unit(benchmark::kMillisecond);

// One engine frame during sustained automatic fire, and its share of the 16.7 ms frame budget.
void BM_AutoFireFrame(benchmark::State& state) {
    FiringScene scene;
    scene.FireShots(20);
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        scene.Frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double perFrame = seconds / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = perFrame * 1e3;
    state.counters["share_of_16.7ms_budget_pct"] = perFrame / (1.0 / 60) * 100;
    state.counters["shots"] = static_cast<double>(scene.counter->shots);
}
BENCHMARK(BM_AutoFireFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
