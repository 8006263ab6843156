/*
 * Keeps listener lists in a map from data path to list, held in the run's state. Only registering
 * creates a list; unregistering and triggering just look one up, so an unknown path leaves the map
 * unchanged. A triggered value passes through its path's list to the listeners still alive.
 */
#include "game/data/data_trigger.hpp"

#include "engine/core/run_context.hpp"

namespace Varnexa {

bool EventCallBack::Remove(const ValueListener& listener) {
    // Searches from the back. A reverse iterator's base() lies one element further on, so
    // std::next(it).base() points at the match itself: removing A from [A, B, A] erases index 2
    // and leaves [A, B].
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
        if (*it == listener) {
            listeners_.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

void EventCallBack::Invoke(const std::any& value) const {
    if (listeners_.empty()) return;
    // A copy, because a listener may add or remove listeners of this very list while it runs.
    const std::vector<ValueListener> snapshot = listeners_;
    for (const ValueListener& listener : snapshot) {
        // Tested just before each call, since an earlier listener in this walk may have destroyed
        // a later one's component.
        if (listener.Alive()) listener(value);
    }
}

namespace {
// The run's registry, as one object of the run context.
struct RunRegistry {
    DataTrigger::Registry registry;
};
}  // namespace

DataTrigger::Registry& DataTrigger::dicOnvalueChange() {
    return engine::RunState<RunRegistry>().registry;
}

void DataTrigger::RegisterValueChange(std::string_view path, ValueListener listener) {
    Registry& registry = dicOnvalueChange();
    auto it = registry.find(path);
    if (it == registry.end()) it = registry.emplace(std::string(path), EventCallBack{}).first;
    it->second.Add(std::move(listener));
}

void DataTrigger::UnRegisterValueChange(std::string_view path, const ValueListener& listener) {
    Registry& registry = dicOnvalueChange();
    auto it = registry.find(path);
    if (it != registry.end()) it->second.Remove(listener);
}

void DataTrigger::TriggerEventData(const std::any& data, std::string_view path) {
    Registry& registry = dicOnvalueChange();
    auto it = registry.find(path);
    if (it != registry.end()) it->second.Invoke(data);
}

}  // namespace Varnexa
