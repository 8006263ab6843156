#pragma once
// What one run keeps beside its world: the engine's per-run state (input, the screen, the random
// generator, the asset root, templates, the clip cache) and that of the layers above (the
// simulated ad networks, the change listeners, the singleton caches, ...): one object of each
// type, made on first use and destroyed with the run, the newest first. The running world owns
// it (World::context), so a fresh world is a fresh run and nothing of an earlier one is cleared
// by hand. Main thread only.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/run_setup.hpp"

namespace engine {

class RunContext {
public:
    explicit RunContext(RunSetup setup = {}) : setup_(std::move(setup)), serial_(NextSerial()) {}
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;
    ~RunContext() {
        // Each object leaves the list before it is destroyed, under a fresh serial, so no
        // remembered answer points at it and its destructor may still ask the run for another.
        while (!slots_.empty()) {
            serial_ = NextSerial();
            Slot last = std::move(slots_.back());
            slots_.pop_back();
        }
    }

    // What the run was started with.
    const RunSetup& setup() const { return setup_; }

    // The run's T, made on first use: from the run's setup when T takes one, else with T's
    // parameterless constructor. Asked every frame by input and the screen, so the last answer
    // per type is remembered (a context's serial is never reused, so a memo never outlives its run).
    template <typename T>
    T& Get() {
        static Memo memo;
        if (memo.run == serial_) return *static_cast<T*>(memo.object);
        T* found = nullptr;
        for (Slot& slot : slots_)
            if (slot.type == &kType<T>) found = static_cast<T*>(slot.object.get());
        if (!found) {
            std::unique_ptr<T> made = Make<T>(setup_);
            found = made.get();
            slots_.push_back({&kType<T>, Holder(made.release(), [](void* p) { delete static_cast<T*>(p); })});
        }
        memo = {serial_, found};
        return *found;
    }

    // The context of the current world (World::Current), or null when no world exists.
    static RunContext* Current();

    template <typename T>
    static std::unique_ptr<T> Make(const RunSetup& setup) {
        if constexpr (std::is_constructible_v<T, const RunSetup&>)
            return std::make_unique<T>(setup);
        else
            return std::make_unique<T>();
    }

private:
    template <typename T>
    static constexpr char kType = 0;  // its address names T
    using Holder = std::unique_ptr<void, void (*)(void*)>;
    struct Slot {
        const void* type;
        Holder object;
    };
    struct Memo {
        uint64_t run = 0;  // no context has serial 0
        void* object = nullptr;
    };
    static uint64_t NextSerial();

    RunSetup setup_;
    uint64_t serial_;
    std::vector<Slot> slots_;
};

// The current run's T. Without a world (a tool, a test of a bare facade) one T of the process,
// made from a default setup, stands in.
template <typename T>
T& RunState() {
    if (RunContext* run = RunContext::Current()) return run->Get<T>();
    static std::unique_ptr<T> outside = RunContext::Make<T>(RunSetup{});
    return *outside;
}

}  // namespace engine
