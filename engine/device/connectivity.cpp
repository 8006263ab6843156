/*
 * Holds the run's online flag and the listeners told when it flips. SetOnline stores the new value
 * before it traces or calls anyone, so a listener that asks IsOnline already sees it.
 */
#include "engine/device/connectivity.hpp"

#include "engine/core/run_context.hpp"
#include "engine/trace/trace.hpp"

namespace engine {

namespace {
// The run's network as the phone reports it.
struct Network {
    std::atomic<bool> online{true};
    int nextListener = 1;
    std::vector<std::pair<int, std::function<void(bool)>>> listeners;
};
Network& Run() {
    return RunState<Network>();
}
}  // namespace

const std::atomic<bool>& Connectivity::OnlineFlag() {
    return Run().online;
}

NetworkReachability Connectivity::internetReachability() {
    return IsOnline() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Connectivity::SetOnline(bool online) {
    if (online == IsOnline()) return;
    // Relaxed order is enough because the flag publishes no other data to the reading thread.
    Run().online.store(online, std::memory_order_relaxed);
    if (Trace::On()) Trace::Event("connectivity").Field("online", online);
    // A copy: a listener may stop listening, or start another, while it is told.
    auto listeners = Run().listeners;
    // A listener removed during this round is still called from the copy; one added waits for the
    // next change.
    for (const auto& [id, listener] : listeners) listener(online);
}

int Connectivity::Listen(std::function<void(bool online)> listener) {
    Network& network = Run();
    int id = network.nextListener++;
    network.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Connectivity::Unlisten(int id) {
    // An id that is not listed removes nothing.
    std::erase_if(Run().listeners, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine
