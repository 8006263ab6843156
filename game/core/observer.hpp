#pragma once
// The topic event bus: string topics, handlers bound to an object and a method, synchronous delivery.
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/component.hpp"
#include "game/core/singleton.hpp"

namespace Varnexa::Base::DesignPattern {

// Base of every event payload; payloads derive and add their fields. A payload may be absent.
class ObserverParam {
public:
    virtual ~ObserverParam() = default;
};

class Observer : public PersistentSingleton<Observer> {
public:
    // A handler: a target object and one of its methods. Two handlers are equal when they have
    // the same target and the same method, so one built anew matches one built earlier. A
    // component target is told apart by its handle, not only its address: a handler of a destroyed
    // component never equals one of a new component made at the same address.
    class CallBackObsever {
    public:
        CallBackObsever() = default;

        // Binds `method` of `target` (a method taking ObserverParam*). When the target is a
        // component, delivery skips it once it has been destroyed.
        template <typename C>
        static CallBackObsever Of(C* target, void (C::*method)(ObserverParam*)) {
            CallBackObsever cb;
            cb.target_ = target;
            static_assert(sizeof(method) <= sizeof(cb.method_));
            std::memcpy(cb.method_.data(), &method, sizeof(method));
            cb.invoke_ = [](const void* t, const unsigned char* m, ObserverParam* p) {
                void (C::*bound)(ObserverParam*);
                std::memcpy(&bound, m, sizeof(bound));
                (static_cast<C*>(const_cast<void*>(t))->*bound)(p);
            };
            if constexpr (std::is_base_of_v<engine::Component, C>) {
                cb.guard_ = engine::Ref<engine::Component>(static_cast<engine::Component*>(target));
                cb.guarded_ = true;
            }
            return cb;
        }

        bool operator==(const CallBackObsever& o) const {
            return target_ == o.target_ && method_ == o.method_ && guard_ == o.guard_;
        }
        void operator()(ObserverParam* param) const { invoke_(target_, method_.data(), param); }
        // False once a component target has been destroyed.
        bool Alive() const { return !guarded_ || static_cast<bool>(guard_); }

    private:
        const void* target_ = nullptr;
        std::array<unsigned char, 16> method_{};
        // A plain trampoline rather than std::function: handlers are copied on every delivery and
        // must not allocate.
        void (*invoke_)(const void*, const unsigned char*, ObserverParam*) = nullptr;
        engine::Ref<engine::Component> guard_;
        bool guarded_ = false;
    };

    // Subscribes `callBackObsever` to `topicName`; a handler equal to one already there changes nothing.
    void AddObserver(std::string_view topicName, const CallBackObsever& callBackObsever);
    // Removes the handler equal to `callBackObsever`, if any.
    void RemoveObserver(std::string_view topicName, const CallBackObsever& callBackObsever);
    // Delivers `param` (may be null) to every handler of the topic before returning. A handler's
    // error is dropped and delivery goes on; handlers may publish other topics meanwhile.
    void Notify(std::string_view topicName, ObserverParam* param = nullptr);

    // Number of live handlers on a topic (0 for a topic never named).
    size_t HandlerCount(std::string_view topicName) const;

protected:
    struct HandlerSet {
        std::vector<CallBackObsever> handlers;
        std::vector<bool> removed;  // tombstones while a delivery walks the list
        int delivering = 0;
    };
    // The topic's set, created empty when the topic is first named.
    HandlerSet& CreateListObserverForTopic(std::string_view topicName);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, HandlerSet, Hash, std::equal_to<>> dictObserver;
};

}  // namespace Varnexa::Base::DesignPattern
