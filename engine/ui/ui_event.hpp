#pragma once
// A widget's event (a button's click, a toggle's change) and the listeners it calls.
//
// Two kinds of listeners. Runtime listeners (AddListener) belong to the code that added them: a
// copied widget starts without them, since they were bound to the original's surroundings.
// Persistent listeners (AddPersistentListener) are authored with the widget, as content does on a
// template: they name a target component by Ref, which a copy redirects into the copied hierarchy,
// so every copy calls its own target. Persistent listeners run first, then runtime ones, each in
// the order added.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {

template <typename... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    UIEvent() = default;
    UIEvent(const UIEvent& other) : persistent_(other.persistent_) {}
    UIEvent& operator=(const UIEvent& other) {
        persistent_ = other.persistent_;
        listeners_.clear();
        return *this;
    }

    // Adds a runtime listener (an empty one is ignored).
    void AddListener(Listener listener) {
        if (listener) listeners_.push_back(std::move(listener));
    }
    // Removes every runtime listener; persistent ones stay.
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    // Adds a persistent listener calling `call(target, args...)`; skipped while the target is absent.
    template <typename T>
    void AddPersistentListener(Ref<T> target, void (*call)(T&, Args...)) {
        persistent_.push_back({Ref<Component>(target.Get()), [call](Component& c, Args... args) {
                                   call(static_cast<T&>(c), std::forward<Args>(args)...);
                               }});
    }
    size_t persistentCount() const { return persistent_.size(); }

    // Calls every listener. Listeners added or removed meanwhile take effect from the next call.
    void Invoke(Args... args) {
        if (persistent_.empty() && listeners_.empty()) return;
        std::vector<Persistent> persistent = persistent_;
        std::vector<Listener> listeners = listeners_;
        for (auto& p : persistent) {
            if (Component* target = p.target.Get()) p.call(*target, args...);
        }
        for (auto& l : listeners) l(args...);
    }

private:
    struct Persistent {
        Ref<Component> target;
        std::function<void(Component&, Args...)> call;
    };
    std::vector<Persistent> persistent_;
    std::vector<Listener> listeners_;
};

}  // namespace engine
