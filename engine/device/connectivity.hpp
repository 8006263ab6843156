#pragma once
// Whether the device can reach the internet, as the phone's network service reports it. Online
// by default; the backend (or a script) switches it, and every change is recorded as a
// `connectivity` trace event {online}. Services that wait for the network listen for the change
// instead of asking every frame. Changed on the main thread only; IsOnline may be asked from any
// thread (the services' upload threads ask before every send).
#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// The kinds of reachability a phone reports.
enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

class Connectivity {
public:
    // The current reachability: a local network while online, none while offline.
    static NetworkReachability internetReachability();
    static bool IsOnline() { return online_.load(std::memory_order_relaxed); }
    // Goes online or offline; a change (and only a change) is traced, then told to the listeners.
    static void SetOnline(bool online);

    // Calls `listener(online)` after every change from now on, until Unlisten(the returned id).
    static int Listen(std::function<void(bool online)> listener);
    static void Unlisten(int id);

private:
    static inline std::atomic<bool> online_{true};
    static inline int nextListener_ = 1;
    static inline std::vector<std::pair<int, std::function<void(bool)>>> listeners_;
};

}  // namespace engine
