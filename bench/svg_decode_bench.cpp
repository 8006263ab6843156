// Decoding the largest backdrop and a weapon at the sizes the weapon screen draws them: librsvg
// (the game's decoder) beside SDL_image's built-in SVG decoder as the baseline of the same run.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "engine/backends/sdl_draw/svg_decode.hpp"

namespace {

// `path` is relative to assets/Sprites in the source tree. A file that cannot be opened yields an
// empty string here, so the failure only shows once a decoder gets it.
std::string Read(const char* path) {
    std::ifstream in(std::string(VT_SOURCE_DIR) + "/assets/Sprites/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Picture {
    const char* file;
    int width, height;
};
// The benchmark's Arg is the index into this table: 0 is the backdrop, 1 the weapon.
const Picture kPictures[] = {{"Backgrounds/bg_4.svg", 1080, 2340}, {"Weapons/talon_skin1.svg", 512, 256}};

void BM_DecodeSvg(benchmark::State& state) {
    const Picture& p = kPictures[state.range(0)];
    // Read before the loop, so file access stays out of the timing.
    std::string bytes = Read(p.file);
    for (auto _ : state) {
        engine::DecodedPicture decoded = engine::DecodeSvg(bytes, p.width, p.height);
        if (!decoded.error.empty()) state.SkipWithError(decoded.error.c_str());
        benchmark::DoNotOptimize(decoded.pixels.data());
    }
    state.SetLabel(p.file);
}
BENCHMARK(BM_DecodeSvg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SdlImageSvgBaseline(benchmark::State& state) {
    const Picture& p = kPictures[state.range(0)];
    std::string bytes = Read(p.file);
    for (auto _ : state) {
        // Wraps `bytes` without copying, and decoding moves its read position, so each iteration
        // opens a new one.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, p.width, p.height);
        // The loader leaves the stream open, so it is closed here even when decoding failed.
        SDL_RWclose(rw);
        if (!surface) state.SkipWithError(IMG_GetError());
        // Accepts the null surface of a failed decode.
        SDL_FreeSurface(surface);
    }
    state.SetLabel(p.file);
}
BENCHMARK(BM_SdlImageSvgBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
