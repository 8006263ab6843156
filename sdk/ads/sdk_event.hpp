#pragma once
// An SDK's event: a list of handlers run in subscription order. Handlers stay for the run, as
// they do on the SDKs' own event lists.
#include <functional>
#include <utility>
#include <vector>

namespace sdk::ads {

template <typename... Args>
class SdkEvent {
public:
    // Handlers take their arguments by reference, so raising an event copies none of them.
    using Handler = std::function<void(const Args&...)>;

    SdkEvent& operator+=(Handler handler) {
        if (handler) handlers_.push_back(std::move(handler));
        return *this;
    }
    // Runs every handler; one subscribed while running waits for the next raise.
    void Invoke(const Args&... args) const {
        size_t count = handlers_.size();
        for (size_t i = 0; i < count; ++i) handlers_[i](args...);
    }
    void Clear() { handlers_.clear(); }
    size_t size() const { return handlers_.size(); }

private:
    std::vector<Handler> handlers_;
};

}  // namespace sdk::ads
