#pragma once
// Continuations handed to the main thread from any thread (World::PostToMainThread). The frame
// loop runs what was posted before it looked, in posting order; what a continuation posts runs in
// a later frame.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // Thread-safe.
    void Post(std::function<void()> call);
    // Main thread: runs what is queued now; a failure is logged and the next one runs.
    void RunPending();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> queue_, running_;  // swapped, so neither reallocates when warm
};

}  // namespace engine
