// The weapon screen's layout arithmetic, each run when a weapon is shown or the screen changes
// shape: fitting a 100-round magazine into the strip, measuring a weapon's pictures (which reads
// their sizes from the SVG files), and the per-frame check that nothing needs refitting.
#include <benchmark/benchmark.h>

#include "content/weapons/weapon_templates.hpp"
#include "engine/assets/asset_store.hpp"
#include "engine/core/templates.hpp"
#include "engine/core/world.hpp"
#include "game/view/play_layout.hpp"

namespace {

void BM_FitBulletGrid100(benchmark::State& state) {
    for (auto _ : state) {
        Varnexa::BulletGrid grid = Varnexa::FitBulletGrid(100, {900, 130}, 0.5f);
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(BM_FitBulletGrid100);

void BM_DrawnBoundsOfTheTimeBomb(benchmark::State& state) {
    engine::World world(engine::RunSetup().WithAssetRoot(VT_ASSET_ROOT));  // templates are built in one
    content::RegisterWeaponTemplates();
    engine::Ref<engine::GameObject> bomb = engine::Templates::Load("Weapons/timebomb");
    for (auto _ : state) {
        engine::Rect bounds = Varnexa::DrawnBounds(*bomb);
        benchmark::DoNotOptimize(bounds);
    }
}
BENCHMARK(BM_DrawnBoundsOfTheTimeBomb)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
