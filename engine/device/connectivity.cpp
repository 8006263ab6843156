#include "engine/device/connectivity.hpp"

#include "engine/trace/trace.hpp"

namespace engine {

NetworkReachability Connectivity::internetReachability() {
    return IsOnline() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Connectivity::SetOnline(bool online) {
    if (online == IsOnline()) return;
    online_.store(online, std::memory_order_relaxed);
    if (Trace::On()) Trace::Event("connectivity").Field("online", online);
    // A copy: a listener may stop listening, or start another, while it is told.
    auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener(online);
}

int Connectivity::Listen(std::function<void(bool online)> listener) {
    int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Connectivity::Unlisten(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine
