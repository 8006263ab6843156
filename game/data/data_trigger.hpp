#pragma once
// Change listeners on paths of the stored data tree: a static registry from a data path
// to a listener list, called by DataBaseModel::UpdateData for every prefix of the written path.
// Separate from the topic bus: keyed by data paths, fired only by writes to the tree.
#include <any>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Varnexa {

// One change listener: a callable taking one value of any type (the written value, or the record
// on a shorter prefix of the path). Two listeners are equal when they are copies of one listener
// made from a callable, or when they bind the same method of the same target (so one built anew
// matches one built earlier, like the topic bus's handlers).
class ValueListener {
public:
    using Function = std::function<void(const std::any&)>;

    ValueListener() = default;
    // A listener running `fn`; it equals its own copies only.
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, ValueListener> && std::is_invocable_v<F&, const std::any&>)
        ValueListener(F&& fn)  // NOLINT(google-explicit-constructor): lambdas pass straight in
        : fn_(std::make_shared<const Function>(std::forward<F>(fn))) {}

    // A listener calling `method` of `target`. When the target is a component, calls skip it once
    // it has been destroyed.
    template <typename C>
    static ValueListener Of(C* target, void (C::*method)(const std::any&)) {
        ValueListener listener;
        listener.fn_ =
            std::make_shared<const Function>([target, method](const std::any& v) { (target->*method)(v); });
        listener.target_ = target;
        static_assert(sizeof(method) <= sizeof(listener.method_));
        std::memcpy(listener.method_.data(), &method, sizeof(method));
        if constexpr (std::is_base_of_v<engine::Component, C>) {
            listener.guard_ = engine::Ref<engine::Component>(static_cast<engine::Component*>(target));
            listener.guarded_ = true;
        }
        return listener;
    }

    bool operator==(const ValueListener& o) const {
        if (target_ || o.target_) return target_ == o.target_ && method_ == o.method_;
        return fn_ == o.fn_;
    }
    // Calls the listener; an absent one does nothing. Errors reach the caller.
    void operator()(const std::any& value) const {
        if (fn_) (*fn_)(value);
    }
    // False once a component target has been destroyed.
    bool Alive() const { return !guarded_ || static_cast<bool>(guard_); }

private:
    std::shared_ptr<const Function> fn_;
    const void* target_ = nullptr;
    std::array<unsigned char, 16> method_{};
    engine::Ref<engine::Component> guard_;
    bool guarded_ = false;
};

// A listener list: listeners run in the order they were added; one added twice runs twice.
class EventCallBack {
public:
    // Appends `listener`.
    void Add(ValueListener listener) { listeners_.push_back(std::move(listener)); }
    // Removes the last-added listener equal to `listener`; false when there is none.
    bool Remove(const ValueListener& listener);
    // Calls every listener with `value`, in order. The list is taken as it is at the call: a
    // listener added or removed meanwhile takes effect from the next call. A listener's error
    // stops the walk and reaches the caller.
    void Invoke(const std::any& value) const;
    size_t Count() const { return listeners_.size(); }

private:
    std::vector<ValueListener> listeners_;
};

// The registry of change listeners: one per run, kept by the running world (a fresh world starts
// with none); without a world, one for the process. Main thread only.
class DataTrigger {
public:
    using Registry = std::map<std::string, EventCallBack, std::less<>>;

    // Path (exact, case-sensitive; segments joined by "/") → its listeners. Empty at first use.
    static Registry& dicOnvalueChange();

    // Adds `listener` to the list of `path`, creating the list when absent.
    static void RegisterValueChange(std::string_view path, ValueListener listener);
    // Removes `listener` (its last-added copy) from the list of `path`; nothing when the path has
    // no list or the list does not hold it.
    static void UnRegisterValueChange(std::string_view path, const ValueListener& listener);
    // Calls the listeners of `path` with `data`, in order; nothing when the path has no list.
    // A listener's error reaches the caller and the later listeners are not called.
    static void TriggerEventData(const std::any& data, std::string_view path);
    // Forgets every listener of the run (a fresh registry, as at first use).
    static void Clear() { dicOnvalueChange().clear(); }
};

}  // namespace Varnexa
