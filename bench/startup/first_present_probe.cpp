// Preloaded into the app by bench/startup_bench.sh (LD_PRELOAD): the moment the window's first
// frame was handed to the display, on the wall clock in nanoseconds, written to the file
// VT_FIRST_PRESENT_FILE names. A frame reaches the display through SDL_RenderPresent, or, drawn in
// software, through SDL_UpdateWindowSurfaceRects with what changed; the first return of either
// counts. Against the moment the bench started the process, that is exec to the first present to
// a millisecond, where the app's own `startup` event counts from the kernel's start of the process
// in 10 ms ticks.
#include <dlfcn.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<bool> shown{false};

void NoteFirstPresent() {
    if (shown.exchange(true)) return;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (const char* path = std::getenv("VT_FIRST_PRESENT_FILE")) {
        if (FILE* out = std::fopen(path, "w")) {
            std::fprintf(out, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fclose(out);
        }
    }
}

template <class F>
F Next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
    static const auto real = Next<void (*)(void*)>("SDL_RenderPresent");
    real(renderer);
    NoteFirstPresent();
}

extern "C" int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    static const auto real = Next<int (*)(void*, const void*, int)>("SDL_UpdateWindowSurfaceRects");
    int result = real(window, rects, count);
    if (result == 0) NoteFirstPresent();
    return result;
}
