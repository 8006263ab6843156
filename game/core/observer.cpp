#include "game/core/observer.hpp"

#include <algorithm>

#include "engine/trace/trace.hpp"

namespace Varnexa::Base::DesignPattern {

Observer::HandlerSet& Observer::CreateListObserverForTopic(std::string_view topicName) {
    auto it = dictObserver.find(topicName);
    if (it == dictObserver.end()) it = dictObserver.emplace(std::string(topicName), HandlerSet{}).first;
    return it->second;
}

void Observer::AddObserver(std::string_view topicName, const CallBackObsever& callBackObsever) {
    HandlerSet& set = CreateListObserverForTopic(topicName);
    for (size_t i = set.handlers.size(); i-- > 0;) {
        if (set.handlers[i] == callBackObsever) {
            set.removed[i] = false;  // re-adding during a delivery revives it
            return;
        }
        // Entries of destroyed subscribers go here too, so a topic nobody publishes cannot pile them up.
        if (set.delivering == 0 && !set.handlers[i].Alive()) {
            set.handlers.erase(set.handlers.begin() + static_cast<std::ptrdiff_t>(i));
            set.removed.erase(set.removed.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    set.handlers.push_back(callBackObsever);
    set.removed.push_back(false);
}

void Observer::RemoveObserver(std::string_view topicName, const CallBackObsever& callBackObsever) {
    HandlerSet& set = CreateListObserverForTopic(topicName);
    for (size_t i = 0; i < set.handlers.size(); ++i) {
        if (!(set.handlers[i] == callBackObsever)) continue;
        if (set.delivering > 0) {
            set.removed[i] = true;
        } else {
            set.handlers.erase(set.handlers.begin() + static_cast<std::ptrdiff_t>(i));
            set.removed.erase(set.removed.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
}

void Observer::Notify(std::string_view topicName, ObserverParam* param) {
    if (engine::Trace::On()) engine::Trace::Event("topic").Field("name", topicName);
    HandlerSet& set = CreateListObserverForTopic(topicName);
    // Walk the live list by index (no copy per publish): handlers added meanwhile wait for the
    // next publish, handlers removed meanwhile are skipped and swept once the outermost delivery ends.
    ++set.delivering;
    size_t count = set.handlers.size();
    for (size_t i = 0; i < count; ++i) {
        if (set.removed[i]) continue;
        if (!set.handlers[i].Alive()) {
            set.removed[i] = true;
            continue;
        }
        try {
            // Copy the handler: a nested delivery may grow the vector under us.
            CallBackObsever handler = set.handlers[i];
            handler(param);
        } catch (...) {
            // A failing subscriber must not stop the others or reach the publisher.
        }
    }
    if (--set.delivering == 0) {
        for (size_t i = set.handlers.size(); i-- > 0;) {
            if (set.removed[i]) {
                set.handlers.erase(set.handlers.begin() + static_cast<std::ptrdiff_t>(i));
                set.removed.erase(set.removed.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

size_t Observer::HandlerCount(std::string_view topicName) const {
    auto it = dictObserver.find(topicName);
    if (it == dictObserver.end()) return 0;
    size_t n = 0;
    for (size_t i = 0; i < it->second.handlers.size(); ++i) {
        if (!it->second.removed[i] && it->second.handlers[i].Alive()) ++n;
    }
    return n;
}

}  // namespace Varnexa::Base::DesignPattern
