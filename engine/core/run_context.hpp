#pragma once
// What one run keeps beside its world for the layers above the engine (the simulated ad
// networks' state, ...): one object of each type, made on first use and destroyed with the run,
// the newest first. The running world owns it (World::context), so a fresh world is a fresh run
// and nothing of an earlier one is cleared by hand. Main thread only.
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class RunContext {
public:
    RunContext() = default;
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;
    ~RunContext() {
        while (!slots_.empty()) slots_.pop_back();
    }

    // The run's T, made with T's parameterless constructor on first use.
    template <typename T>
    T& Get() {
        for (Slot& slot : slots_)
            if (slot.type == &kType<T>) return *static_cast<T*>(slot.object.get());
        auto made = std::make_unique<T>();
        T& object = *made;
        slots_.push_back({&kType<T>, Holder(made.release(), [](void* p) { delete static_cast<T*>(p); })});
        return object;
    }

    // The context of the current world (World::Current), or null when no world exists.
    static RunContext* Current();

private:
    template <typename T>
    static constexpr char kType = 0;  // its address names T
    using Holder = std::unique_ptr<void, void (*)(void*)>;
    struct Slot {
        const void* type;
        Holder object;
    };
    std::vector<Slot> slots_;
};

}  // namespace engine
