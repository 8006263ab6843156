#pragma once
// A counting replacement of the C heap (malloc, calloc, realloc, the aligned forms) for benchmarks
// that show a warm path makes no heap allocation. Defined in the executable, these take the place
// of the C library's for every shared library too (SDL, its mixer and renderer, fonts, librsvg),
// on every thread; operator new reaches them through the C++ runtime's malloc. A sanitised build
// keeps the sanitiser's heap and counts nothing below operator new.
//
// The definitions are ordinary (not inline), as the language requires: include this header from
// exactly one source file of a benchmark binary.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {

// Heap allocations since the process started, on every thread.
inline std::atomic<long> allocations{0};
// Those made on threads other than the first one to allocate (the audio mixer, picture workers).
inline std::atomic<long> otherThreadAllocations{0};
// While set, every allocation writes its backtrace to standard error (to find where they come from;
// link with -rdynamic to see names).
inline std::atomic<bool> backtraces{false};
// Called on every allocation when set (an allocation census preloaded into a whole app); never
// re-entered by an allocation it makes itself.
inline std::atomic<void (*)()> onAllocation{nullptr};

inline void CountAllocation() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    static thread_local bool inside = false;
    // The main thread is the first to allocate (the C++ runtime starts before any thread).
    static const void* mainThread = &inside;
    if (&inside != mainThread) otherThreadAllocations.fetch_add(1, std::memory_order_relaxed);
    if (inside) return;
    if (auto hook = onAllocation.load(std::memory_order_relaxed)) {
        inside = true;
        hook();
        inside = false;
    }
    if (!backtraces.load(std::memory_order_relaxed)) return;
    inside = true;  // backtrace() may allocate the first time
    void* frames[24];
    int n = ::backtrace(frames, 24);
    if (::write(2, "--- allocation\n", 15) == 15) ::backtrace_symbols_fd(frames, n, 2);
    inside = false;
}

}  // namespace bench

#if defined(__SANITIZE_ADDRESS__)
// The sanitiser owns malloc: count at operator new only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    bench::CountAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
#else
// glibc's own entry points, which its malloc family forwards to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) {
    bench::CountAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    bench::CountAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    // Growing or shrinking in place is still a trip to the heap a warm path must not make.
    bench::CountAllocation();
    return __libc_realloc(p, size);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) {
    bench::CountAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t size) {
    return memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}
}
#endif
