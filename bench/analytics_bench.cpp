// The main thread's cost of one analytics event, as a weapon opening makes it: the "ad_impression"
// event's six parameters through the analytics SDK stand-in into its durable queue, with the
// queue's writer thread writing and fsyncing batches in a temporary folder meanwhile. The frame
// pays only for the copy into memory; a memory-only queue shows the part that is not the disk's.
// Budget: under 1 % of a 16.7 ms frame (167 µs) per event.
#include <benchmark/benchmark.h>

#include "bench/scratch_folder.hpp"
#include "engine/core/world.hpp"
#include "sdk/analytics/analytics_sdk.hpp"

namespace {

void RunEvents(benchmark::State& state, const std::filesystem::path& folder) {
    engine::World world;
    sdk::AnalyticsSdkOptions options;
    options.dataFolder = folder;
    sdk::AnalyticsSdk analytics(world, options);
    const sdk::AnalyticsParameter parameters[] = {
        {"ad_platform", "applovin_max_sdk"},
        {"ad_source", "AppLovin"},
        {"ad_unit_name", "a1b2c3d4e5f6"},
        {"ad_format", "INTER"},
        {"value", 0.00173},
        {"currency", "USD"},
    };
    for (auto _ : state) analytics.LogEvent("ad_impression", parameters);
    state.counters["dropped"] = static_cast<double>(analytics.queue().stats().dropped);
}

void BM_AnalyticsEventDurableQueue(benchmark::State& state) {
    bench::ScratchFolder folder("vt_analytics_bench");
    if (folder.path().empty()) {
        state.SkipWithError("cannot make a scratch folder");
        return;
    }
    RunEvents(state, folder.path());
}
BENCHMARK(BM_AnalyticsEventDurableQueue);

void BM_AnalyticsEventMemoryQueue(benchmark::State& state) {
    RunEvents(state, {});
}
BENCHMARK(BM_AnalyticsEventMemoryQueue);

}  // namespace

BENCHMARK_MAIN();
