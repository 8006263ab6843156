#pragma once
// A counting replacement of the global allocator, for benchmarks that show a warm path makes no
// heap allocation. Malloc-backed, so free is the matching release of every form.
//
// The replacements are ordinary (not inline) definitions, as the language requires: include this
// header from exactly one source file of a benchmark binary.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {

// Heap allocations made through operator new since the process started.
inline std::atomic<long> allocations{0};
// While set, every allocation writes its backtrace to standard error (to find where they come from;
// link with -rdynamic to see names).
inline bool backtraces = false;

inline void CountAllocation() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    static thread_local bool inside = false;
    if (!backtraces || inside) return;
    inside = true;  // backtrace() may allocate the first time
    void* frames[24];
    int n = ::backtrace(frames, 24);
    if (::write(2, "--- allocation\n", 15) == 15) ::backtrace_symbols_fd(frames, n, 2);
    inside = false;
}

}  // namespace bench

// GCC cannot see that these replace the global operators and takes free() in them for a
// mismatched pair.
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
void* operator new(std::size_t size, std::align_val_t align) {
    bench::CountAllocation();
    std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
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
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
