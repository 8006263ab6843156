#include "engine/device/connectivity.hpp"

#include "engine/trace/trace.hpp"

namespace engine {

NetworkReachability Connectivity::internetReachability() {
    return online_ ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Connectivity::SetOnline(bool online) {
    if (online == online_) return;
    online_ = online;
    if (Trace::On()) Trace::Event("connectivity").Field("online", online);
}

}  // namespace engine
