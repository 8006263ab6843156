#pragma once
// A static field of which every run has its own value: for a flag or an event list that callers
// reach by its name on a class (X::flag = true) yet that must start afresh with each world. The
// value lives in the run context, keyed by the field; without a world one value for the process
// stands in. Main thread only. Not for a member of an object that dies before its run: its value
// would stay behind under its address.
#include <unordered_map>
#include <utility>

#include "engine/core/run_context.hpp"

namespace engine {

template <typename T>
class RunValue {
public:
    RunValue() = default;
    explicit RunValue(T initial) : initial_(std::move(initial)) {}
    RunValue(const RunValue&) = delete;
    RunValue& operator=(const RunValue&) = delete;

    // This run's value, the initial one until set.
    T& get() const {
        auto& values = RunState<Values>().byField;
        auto it = values.find(this);
        if (it == values.end()) it = values.emplace(this, initial_).first;
        return it->second;
    }
    operator T&() const { return get(); }
    T* operator->() const { return &get(); }
    RunValue& operator=(T value) {
        get() = std::move(value);
        return *this;
    }
    template <typename U>
    friend bool operator==(const RunValue& field, const U& other) {
        return field.get() == other;
    }

private:
    struct Values {
        std::unordered_map<const RunValue*, T> byField;
    };
    T initial_{};
};

}  // namespace engine
