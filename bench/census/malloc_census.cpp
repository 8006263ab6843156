// An allocation census of a whole process, preloaded into it (LD_PRELOAD): every call of the
// malloc family on every thread is counted by thread name and by where it was called from, and the
// table is written at exit to the file VT_MALLOC_CENSUS names. Run the same play twice, N and 2N
// shots (or frames, or taps), and what grows between the two tables is what the warm path costs
// (bench/census/malloc_census.py does that). For the window's paths: OpenGL (Mesa, X), the
// software renderer, the audio thread.
//
// Built with the sanitisers (the tests' build), it counts through their allocation hook instead,
// since their heap takes the place of the C library's; the app is then started with ASan's check
// that its runtime comes first in the library list switched off.
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <atomic>

// The sanitisers' own interface (sanitizer/allocator_interface.h, which GCC does not install).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#else
#include "bench/counting_allocator.hpp"
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDepth = 16;  // frames kept a call site: the sanitiser's own half a dozen come first
#else
constexpr int kDepth = 10;  // frames kept a call site
#endif
constexpr size_t kSites = 1 << 16;  // distinct (thread, call site) pairs kept

struct Site {
    uint64_t hash = 0;
    uint64_t count = 0;
    char thread[16] = {};
    // The frames named when the site was first seen: a library unloaded before exit (a GL driver)
    // could not be named at the end.
    char text[640] = {};
};

Site sites[kSites];
uint64_t overflowed = 0;  // allocations whose site found no room in the table
std::atomic_flag tableLock = ATOMIC_FLAG_INIT;

uint64_t Hash(const char* thread, void* const* frames, int depth) {
    uint64_t h = 1469598103934665603ull;
    for (const char* c = thread; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    for (int i = 0; i < depth; ++i) h = (h ^ reinterpret_cast<uintptr_t>(frames[i])) * 1099511628211ull;
    return h ? h : 1;
}

Dl_info self{};

// Each frame as library(symbol)+offset or library+offset (offset from the library's base, for
// addr2line), this file's own frames left out; tab-separated.
void Name(void* const* frames, int depth, char* text, size_t size) {
    size_t used = 0;
    text[0] = 0;
    for (int i = 0; i < depth && used + 1 < size; ++i) {
        Dl_info info{};
        int n;
        if (!::dladdr(frames[i], &info) || !info.dli_fname) {
            n = std::snprintf(text + used, size - used, "\t?%p", frames[i]);
        } else if (info.dli_fbase == self.dli_fbase) {
            continue;
        } else {
            const char* name = std::strrchr(info.dli_fname, '/');
            name = name ? name + 1 : info.dli_fname;
            auto offset = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(frames[i]) -
                                                     reinterpret_cast<uintptr_t>(info.dli_fbase));
            n = info.dli_sname
                    ? std::snprintf(text + used, size - used, "\t%s(%s)+0x%lx", name, info.dli_sname, offset)
                    : std::snprintf(text + used, size - used, "\t%s+0x%lx", name, offset);
        }
        if (n < 0) break;
        used = std::min(size - 1, used + static_cast<size_t>(n));
    }
}

void Lock() {
    while (tableLock.test_and_set(std::memory_order_acquire)) {
    }
}

// Counts one at the site; with `text`, makes the site when it is missing. False when it is
// missing and no text was given. Call locked.
bool Count(uint64_t hash, const char* thread, const char* text) {
    size_t at = hash & (kSites - 1);
    for (size_t probe = 0; probe < kSites; ++probe, at = (at + 1) & (kSites - 1)) {
        Site& site = sites[at];
        if (site.hash == 0) {
            if (!text) return false;
            site.hash = hash;
            std::memcpy(site.thread, thread, sizeof site.thread);
            std::memcpy(site.text, text, sizeof site.text);
        }
        if (site.hash == hash) {
            ++site.count;
            return true;
        }
    }
    ++overflowed;
    return true;
}

// On the allocating thread; allocates nothing (backtrace's one-time set-up is done at load, and
// what dladdr and snprintf need is on the stack).
void Record() {
    void* frames[kDepth];
    int depth = ::backtrace(frames, kDepth);
    char thread[16] = {};
    // Threads are named after the binary unless they name themselves: the main one is told apart.
    if (::gettid() == ::getpid()) {
        std::memcpy(thread, "main", 5);
    } else {
        ::prctl(PR_GET_NAME, thread, 0, 0, 0);
    }
    uint64_t hash = Hash(thread, frames, depth);
    Lock();
    bool counted = Count(hash, thread, nullptr);
    tableLock.clear(std::memory_order_release);
    if (counted) return;
    // Named outside the table's lock: dladdr takes the loader's.
    char text[sizeof(Site::text)];
    Name(frames, depth, text, sizeof text);
    Lock();
    Count(hash, thread, text);
    tableLock.clear(std::memory_order_release);
}

#if defined(__SANITIZE_ADDRESS__)
std::atomic<long> allocations{0};
std::atomic<long> otherThreadAllocations{0};
std::atomic<bool> counting{false};

void OnSanitizerMalloc(const volatile void*, size_t) {
    if (!counting.load(std::memory_order_relaxed)) return;
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (::gettid() != ::getpid()) otherThreadAllocations.fetch_add(1, std::memory_order_relaxed);
    static thread_local bool inside = false;  // what Record's first calls allocate is not counted
    if (inside) return;
    inside = true;
    Record();
    inside = false;
}

long TotalAllocations() {
    return allocations.load();
}
long OtherThreadAllocations() {
    return otherThreadAllocations.load();
}
void OnSanitizerFree(const volatile void*) {}

void StartCounting() {
    __sanitizer_install_malloc_and_free_hooks(OnSanitizerMalloc, OnSanitizerFree);  // both are required
    counting.store(true);
}
bool StopCounting() {
    return counting.exchange(false);
}
#else
long TotalAllocations() {
    return bench::allocations.load();
}
long OtherThreadAllocations() {
    return bench::otherThreadAllocations.load();
}
void StartCounting() {
    bench::onAllocation.store(Record);
}
bool StopCounting() {
    return bench::onAllocation.exchange(nullptr) != nullptr;
}
#endif

__attribute__((constructor)) void Start() {
    if (!std::getenv("VT_MALLOC_CENSUS")) return;
    void* warm[2];
    ::backtrace(warm, 2);  // loads the unwinder now rather than inside a malloc
    ::dladdr(reinterpret_cast<void*>(&Record), &self);
    StartCounting();
}

// One line a site: count, thread name, then the frames from Name.
__attribute__((destructor)) void Finish() {
    const char* path = std::getenv("VT_MALLOC_CENSUS");
    if (!path || !StopCounting()) return;
    Lock();
    FILE* out = std::fopen(path, "w");
    if (!out) return;
    std::fprintf(out, "# total %ld other_threads %ld overflowed %llu\n", TotalAllocations(),
                 OtherThreadAllocations(), static_cast<unsigned long long>(overflowed));
    for (const Site& site : sites) {
        if (site.hash == 0) continue;
        std::fprintf(out, "%llu\t%s%s\n", static_cast<unsigned long long>(site.count), site.thread,
                     site.text);
    }
    std::fclose(out);
}

}  // namespace
