#pragma once
// Whether the device can reach the internet, as the phone's network service reports it. Online
// by default; the backend (or a script) switches it, and every change is recorded as a
// `connectivity` trace event {online}. Services that wait for the network listen for the change
// instead of asking every frame. Each run has its own (a fresh world starts online, with no
// listeners). Main thread only; a thread that asks before every send (an upload thread) takes the
// run's OnlineFlag on the main thread when it starts.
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
    static bool IsOnline() { return OnlineFlag().load(std::memory_order_relaxed); }
    // The run's online flag, to be read from another thread for as long as the run lives.
    static const std::atomic<bool>& OnlineFlag();
    // Goes online or offline; a change (and only a change) is traced, then told to the listeners.
    static void SetOnline(bool online);

    // Calls `listener(online)` after every change from now on, until Unlisten(the returned id).
    static int Listen(std::function<void(bool online)> listener);
    static void Unlisten(int id);
};

}  // namespace engine
