#pragma once
// An SDK's event: a list of handlers run in subscription order. Handlers stay for the run, as
// they do on the SDKs' own event lists. `SdkEvent` keeps its list in the object that holds it (an
// ad's events); `RunSdkEvent`, for an SDK's static callbacks, keeps one list per run in the run
// context, so a fresh world starts with none subscribed.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/run_value.hpp"

namespace sdk::ads {

namespace detail {
// The list kept in the event object itself.
template <typename List>
struct OwnList {
    List& get() const { return list; }
    mutable List list;
};

template <template <typename> class Store, typename... Args>
class Event {
public:
    // Handlers take their arguments by reference, so raising an event copies none of them.
    using Handler = std::function<void(const Args&...)>;

    Event& operator+=(Handler handler) {
        if (handler) handlers_.get().push_back(std::move(handler));
        return *this;
    }
    // Runs every handler; one subscribed while running waits for the next raise.
    void Invoke(const Args&... args) const {
        const std::vector<Handler>& handlers = handlers_.get();
        size_t count = handlers.size();
        for (size_t i = 0; i < count; ++i) handlers[i](args...);
    }
    void Clear() { handlers_.get().clear(); }
    size_t size() const { return handlers_.get().size(); }

private:
    Store<std::vector<Handler>> handlers_;
};
}  // namespace detail

template <typename... Args>
using SdkEvent = detail::Event<detail::OwnList, Args...>;
template <typename... Args>
using RunSdkEvent = detail::Event<engine::RunValue, Args...>;

}  // namespace sdk::ads
