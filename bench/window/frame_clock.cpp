// A clock of the window's frames, preloaded into the real app (LD_PRELOAD) so that any build can be
// timed the same way from outside: it wraps the SDL calls that mark a frame's parts and writes one
// line a frame at exit to the file VT_FRAME_CLOCK names (bench/window/frame_clock.py plays it).
//   - a frame starts where the window reads the keyboard for the tilt (once a frame, before the
//     script's turn and the world's step);
//   - its drawing starts at the renderer's first look at its output size after that;
//   - its present is SDL_RenderPresent, or the flush before SDL_UpdateWindowSurfaceRects and that
//     call (a window handing over only what changed).
// Milliseconds on CLOCK_MONOTONIC: start, drawing, present start and end (0: the frame showed
// nothing); then the share of the window's pixels handed over.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int kFrames = 1 << 16;

struct Frame {
    double start = 0, draw = 0, presentStart = 0, presentEnd = 0, share = 0;
};
Frame frames[kFrames];
int count = 0;         // frames begun
double lastFlush = 0;  // when the latest flush of this frame began

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

Frame* Current() {
    return count > 0 && count <= kFrames ? &frames[count - 1] : nullptr;
}

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void Write() {
    const char* path = std::getenv("VT_FRAME_CLOCK");
    if (!path) return;
    FILE* out = std::fopen(path, "w");
    if (!out) return;
    for (int i = 0; i < count && i < kFrames; ++i) {
        const Frame& f = frames[i];
        std::fprintf(out, "%.4f %.4f %.4f %.4f %.4f\n", f.start, f.draw, f.presentStart, f.presentEnd,
                     f.share);
    }
    std::fclose(out);
}

}  // namespace

extern "C" {

const Uint8* SDL_GetKeyboardState(int* keys) {
    static auto next = Next<const Uint8* (*)(int*)>("SDL_GetKeyboardState");
    ++count;
    if (Frame* f = Current()) f->start = Now();
    return next(keys);
}

int SDL_GetRendererOutputSize(SDL_Renderer* renderer, int* w, int* h) {
    static auto next = Next<int (*)(SDL_Renderer*, int*, int*)>("SDL_GetRendererOutputSize");
    if (Frame* f = Current(); f && f->draw == 0) f->draw = Now();
    return next(renderer, w, h);
}

int SDL_RenderFlush(SDL_Renderer* renderer) {
    static auto next = Next<int (*)(SDL_Renderer*)>("SDL_RenderFlush");
    lastFlush = Now();
    return next(renderer);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static auto next = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    double start = Now();
    next(renderer);
    if (Frame* f = Current(); f && f->presentStart == 0) f->presentStart = start;
    if (Frame* f = Current()) f->presentEnd = Now(), f->share = 1;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int n) {
    static auto next = Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    double flushed = lastFlush;
    int result = next(window, rects, n);
    if (Frame* f = Current()) {
        f->presentStart = flushed > f->draw ? flushed : Now();
        f->presentEnd = Now();
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window, &w, &h);
        double area = 0;
        for (int i = 0; i < n; ++i) area += static_cast<double>(rects[i].w) * rects[i].h;
        f->share = w > 0 && h > 0 ? area / (static_cast<double>(w) * h) : 0;
    }
    return result;
}

}  // extern "C"
