#pragma once
// Whether the device can reach the internet, as the phone's network service reports it. Online
// by default; the backend (or a script) switches it, and every change is recorded as a
// `connectivity` trace event {online}. Main thread only.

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
    static bool IsOnline() { return online_; }
    // Goes online or offline; a change (and only a change) is traced.
    static void SetOnline(bool online);

private:
    static inline bool online_ = true;
};

}  // namespace engine
