#pragma once
// A facade pointed at an object for a while (the store behind Prefs, the analytics service of a
// run): the scope points it at `value` and, when the scope ends, back at what it pointed to
// before. A run or a test holds the scope beside the object, so nobody clears a facade by hand
// and nested uses unwind in order. Main thread only, like the facades.
#include <utility>

namespace engine {

template <typename T>
class [[nodiscard]] UseScope {
public:
    UseScope(T*& slot, T* value) : slot_(&slot), previous_(slot) { slot = value; }
    UseScope(UseScope&& other) noexcept
        : slot_(std::exchange(other.slot_, nullptr)), previous_(other.previous_) {}
    UseScope(const UseScope&) = delete;
    UseScope& operator=(const UseScope&) = delete;
    UseScope& operator=(UseScope&&) = delete;
    ~UseScope() {
        if (slot_) *slot_ = previous_;
    }

private:
    T** slot_;
    T* previous_;
};

}  // namespace engine
