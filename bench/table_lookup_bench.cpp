// Key lookup in the weapon table: the binary search of GetRecordByKeySearch against a linear scan
// of the same 1,000 records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/tables/config_mini_game.hpp"

namespace {

constexpr int kRecords = 1000;

// A table of ids 0, 2, ... 1998 imported from shuffled text, and the ids to look up in a fixed
// random order (every one present).
struct Fixture {
    Varnexa::ConfigMiniGame table;
    std::vector<int32_t> keys;

    Fixture() {
        engine::Log::SetPrintLevel(engine::LogLevel::Warning);  // the import logs each row
        std::vector<int32_t> ids;
        for (int i = 0; i < kRecords; ++i) ids.push_back(i * 2);
        std::mt19937 random(7);
        std::shuffle(ids.begin(), ids.end(), random);
        std::string text = "id\ttitle\tisLockWithReward\n";
        for (int32_t id : ids) text += std::to_string(id) + "\tWeapon " + std::to_string(id) + "\tfalse\n";
        table.ImportData(text);
        std::shuffle(ids.begin(), ids.end(), random);
        keys = ids;
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_KeySearch(benchmark::State& state) {
    Fixture& f = Shared();
    size_t next = 0;
    for (auto _ : state) {
        const Varnexa::ConfigMiniGameRecord* found = f.table.GetRecordByKeySearch(f.keys[next]);
        benchmark::DoNotOptimize(found);
        next = (next + 1) % f.keys.size();
    }
}
BENCHMARK(BM_KeySearch);

void BM_LinearScan(benchmark::State& state) {
    Fixture& f = Shared();
    const auto& records = f.table.GetAllRecord();
    size_t next = 0;
    for (auto _ : state) {
        int32_t key = f.keys[next];
        auto found =
            std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.Id() == key; });
        benchmark::DoNotOptimize(found);
        next = (next + 1) % f.keys.size();
    }
}
BENCHMARK(BM_LinearScan);

}  // namespace

BENCHMARK_MAIN();
