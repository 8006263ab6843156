// The trace's string writer, which every trace line and every saved preference goes through:
// plain ASCII (the common case), text with accented letters and emoji, and bytes that are not
// UTF-8; beside a bare copy of the same bytes as the baseline of the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/trace/trace.hpp"

namespace {

std::string Text(int kind) {
    std::string piece = kind == 0   ? "Weapon table loaded: 15 weapons, 6 still locked. "
                        : kind == 1 ? "Caf\xc3\xa9 \xe2\x82\xac 9 \xf0\x9f\x94\xab Kestrel Carbine \"12\" "
                                    : "stored \xff\xfe bytes \xe9t\xe9 echoed ";
    std::string text;
    while (text.size() < 4096) text += piece;
    return text;
}

void BM_AppendJsonString(benchmark::State& state) {
    std::string text = Text(static_cast<int>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        out.clear();
        engine::AppendJsonString(out, text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_AppendJsonString)->Arg(0)->Arg(1)->Arg(2);

void BM_CopyBaseline(benchmark::State& state) {
    std::string text = Text(static_cast<int>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        out.clear();
        out += '"';
        out += text;
        out += '"';
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CopyBaseline)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
