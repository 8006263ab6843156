/*
 * Collects calls under a lock and runs them in batches outside it.
 */
#include "engine/core/main_thread_queue.hpp"

#include "engine/core/guarded_step.hpp"

namespace engine {

void MainThreadQueue::Post(std::function<void()> call) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(call));
}

void MainThreadQueue::RunPending() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.empty()) return;
        // After the swap the calls run unlocked, so one of them may Post without deadlock.
        running_.swap(queue_);
    }
    for (auto& call : running_) RunLogged(call, "Main-thread continuation");
    running_.clear();
}

}  // namespace engine
