#pragma once
// Resumable routines as C++20 coroutines, started on a component and resumed by the frame loop.
//
//   Routine Blink(Ref<GameObject> target) {
//       co_await WaitForSeconds(0.5f);     // scaled game time
//       co_await WaitForSecondsRealtime(1); // real time, ignores the time scale
//       co_await WaitUntil([&] { return ready; });  // checked once per frame
//       co_await NextFrame();
//       co_await OtherRoutine();           // runs a nested routine to its end
//   }
//   component.StartCoroutine(Blink(obj));
//
// A routine does nothing until started; once started it runs at once up to its first wait. Every
// wait, even of 0 seconds, resumes on a later frame, never inside the call that began it. Routines
// of a component stop when its object is deactivated or the component is destroyed. Write routines
// as functions taking their inputs by value: a capturing lambda's captures die before it resumes.
// Coroutine frames come from a recycling pool, so a warm routine allocates nothing.
//
// GCC 12 destroys a temporary inside a co_await expression twice when it owns memory: keep the
// captures of a WaitUntil condition to plain pointers and values (or build the awaiter as a named
// local first), never a shared_ptr or a string.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind : uint8_t { None, Frame, Scaled, Real, Until };

struct WaitState {
    WaitKind kind = WaitKind::None;
    int64_t sinceFrame = 0;  // frame the wait began on; resumes only on a later frame
    double until = 0;        // absolute scaled or real time to reach
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::coroutine_handle<promise_type> child;   // nested routine being awaited
        std::coroutine_handle<promise_type> parent;  // routine awaiting this one
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a nested routine; the awaiting one resumes when it ends,
    // and an error thrown inside it propagates to the awaiting one.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent);
        void await_resume();
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{handle_}; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine for StopCoroutine; the null handle is never running.
struct RoutineHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
// Begins a wait on the suspended coroutine `h`, reading the current frame and clocks.
void BeginWait(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> condition);
}  // namespace detail

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::Scaled, seconds, {}); }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::Real, seconds, {}); }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::BeginWait(h, WaitKind::Until, 0, std::move(condition)); }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::Frame, 0, {}); }
    void await_resume() const noexcept {}
};

}  // namespace engine
