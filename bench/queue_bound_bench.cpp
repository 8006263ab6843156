// An event queue at its 10,000-event bound: each batch of one event appended and flushed (written
// and synced) drops the oldest. `batch_ms` is the mean time a batch takes to be durable, the
// counters the bytes the file holds afterwards.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench/scratch_folder.hpp"
#include "engine/core/log.hpp"
#include "sdk/common/durable_queue.hpp"

namespace {

void BM_FullQueueBatch(benchmark::State& state) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    bench::ScratchFolder folder("vt-queue-bound");
    sdk::DurableQueueOptions options;
    options.file = folder.path() / "queue.jsonl";
    options.maxEvents = 10000;
    options.batchWindow = std::chrono::milliseconds(0);
    sdk::DurableQueue queue(options, [](const std::string&) {});
    const char* event =
        R"({"name":"level_end","params":{"weapon":"talon","shots":"120","mode":"auto","seconds":"42.5"}})";
    for (int i = 0; i < 10000; ++i) queue.Append(event);
    queue.Flush();
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        queue.Append(event);
        queue.Flush();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["batch_ms"] = total / static_cast<double>(state.iterations());
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(options.file));
}
BENCHMARK(BM_FullQueueBatch)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
