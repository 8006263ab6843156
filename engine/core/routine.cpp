#include "engine/core/routine.hpp"

#include <array>
#include <new>
#include <vector>

namespace engine {

namespace {
// Coroutine frames are recycled by size class (64-byte steps up to 4 KiB), so starting a routine
// that ran before allocates nothing. Main thread only, like every routine.
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 64;
constexpr int kSpareFrames = 16;

struct FramePool {
    std::array<std::vector<void*>, kClasses> free;
    ~FramePool() {
        for (auto& list : free) {
            for (void* p : list) ::operator delete(p);
        }
    }
};
FramePool& Pool() {
    static FramePool pool;
    return pool;
}
std::size_t ClassOf(std::size_t size) {
    return (size + kClassBytes - 1) / kClassBytes;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c < kClasses) {
        auto& list = Pool().free[c];
        if (list.capacity() == 0) {
            // First use of this size: room to give many frames back without growing the list, and
            // a few spare frames, since routines of one kind (a casing's flight) run many at once.
            list.reserve(256);
            for (int i = 0; i < kSpareFrames; ++i) list.push_back(::operator new(c* kClassBytes));
        }
        if (!list.empty()) {
            void* p = list.back();
            list.pop_back();
            return p;
        }
        return ::operator new(c* kClassBytes);
    }
    return ::operator new(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    std::size_t c = ClassOf(size);
    if (c < kClasses) {
        try {
            Pool().free[c].push_back(p);
            return;
        } catch (...) {
        }
    }
    ::operator delete(p);
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto parent = h.promise().parent;
    if (parent) {
        parent.promise().child = {};
        return parent;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) {
    child.promise().parent = parent;
    parent.promise().child = child;
    return child;
}

void Routine::NestedAwaiter::await_resume() {
    if (child && child.promise().error) {
        auto error = child.promise().error;
        child.promise().error = nullptr;
        std::rethrow_exception(error);
    }
}

}  // namespace engine
