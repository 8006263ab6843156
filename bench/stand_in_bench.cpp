// Drawing a small raster blown up over the whole 1080 x 2340 output on the software renderer, as a
// newly picked backdrop's 155 x 155 thumbnail stands in at 1316 x 2852 (reaching past the output)
// for the ten or so frames until its own raster is made. `frame_share` is the copy's part of a
// 16.7 ms frame: SDL's scaled copy against the engine's one-pass scaled opaque copy.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <vector>

#include "engine/backends/sdl_draw/software_blit.hpp"

namespace {

constexpr int kWidth = 1080, kHeight = 2340, kThumb = 155;
constexpr SDL_FRect kBackdrop{-118, -256, 1316, 2852};
constexpr double kFrameMs = 1000.0 / 60;

SDL_Surface* Thumbnail() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kThumb, kThumb, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < kThumb; ++y) {
        for (int x = 0; x < kThumb; ++x) {
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                0xff000000u | Uint32(x) << 16 | Uint32(y) << 8 | Uint32((x * y) & 0xff);
        }
    }
    return s;
}

template <typename Copy>
void Run(benchmark::State& state, Copy copy) {
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        copy();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    double ms = total / static_cast<double>(state.iterations());
    state.counters["copy_ms"] = ms;
    state.counters["frame_share"] = ms / kFrameMs;
}

void BM_SdlScaledCopy(benchmark::State& state) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    SDL_Surface* thumb = Thumbnail();
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, thumb);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    Run(state, [&] {
        SDL_RenderCopyF(renderer, texture, nullptr, &kBackdrop);
        SDL_RenderFlush(renderer);
    });
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(thumb);
    SDL_FreeSurface(frame);
}
BENCHMARK(BM_SdlScaledCopy)->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_ScaleOpaque(benchmark::State& state) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* thumb = Thumbnail();
    std::vector<uint32_t> rows;
    Run(state, [&] {
        engine::ScaleOpaque(frame, nullptr, thumb->pixels, kThumb, kThumb, thumb->pitch, kBackdrop, rows);
    });
    SDL_FreeSurface(thumb);
    SDL_FreeSurface(frame);
}
BENCHMARK(BM_ScaleOpaque)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
