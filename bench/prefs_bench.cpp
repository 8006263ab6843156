// The cost of one preferences write end to end (serialise the whole store, write, sync, rename,
// sync the folder) on a store of about 40 keys, and of the serialisation alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/scratch_folder.hpp"
#include "engine/prefs/prefs_store.hpp"

namespace {

using bench::ScratchFolder;
constexpr const char* kScratchPrefix = "vt_prefs_bench";

// A store shaped like a player's: settings, unlock flags, best scores, a name.
void Fill(engine::PrefsStore& store) {
    for (int i = 0; i < 16; ++i) store.SetInt("weapon." + std::to_string(i) + ".unlocked", i % 2);
    for (int i = 0; i < 12; ++i) store.SetInt("level." + std::to_string(i) + ".best", 1000 * i + 7);
    for (int i = 0; i < 8; ++i) store.SetFloat("settings.volume." + std::to_string(i), 0.1f * i);
    store.SetString("player.name", "Ada Lovelace");
    store.SetString("settings.language", "en");
    store.SetString("settings.control_scheme", "classic");
    store.SetInt("counter", 0);
}

void BM_SetIntDurable(benchmark::State& state) {
    ScratchFolder folder(kScratchPrefix);
    if (folder.path().empty()) {
        state.SkipWithError("cannot make a scratch folder");
        return;
    }
    engine::PrefsStore store(folder.path());
    Fill(store);
    int32_t value = 0;
    for (auto _ : state) {
        if (!store.SetInt("counter", ++value)) {
            state.SkipWithError("a write failed");
            break;
        }
    }
    state.counters["keys"] = static_cast<double>(store.Size());
    state.SetLabel(folder.path().parent_path().string());
}
BENCHMARK(BM_SetIntDurable)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Serialize(benchmark::State& state) {
    engine::PrefsStore store = engine::PrefsStore::MemoryOnly();
    Fill(store);
    std::string out;
    for (auto _ : state) {
        out.clear();
        store.Serialize(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_Serialize);

}  // namespace

BENCHMARK_MAIN();
