/*
 * Copies of a task share one state, so ending one ends them all. A continuation is stored until
 * Finish runs it, or posted if the task has already ended.
 */
#include "sdk/common/async_task.hpp"

namespace sdk {

AsyncTask::AsyncTask(std::function<void(std::function<void()>)> post) : state_(std::make_shared<State>()) {
    state_->post = std::move(post);
}

bool AsyncTask::IsCompleted() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->done;
}

bool AsyncTask::IsFaulted() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->done && !state_->failure.empty();
}

std::string AsyncTask::Failure() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->failure;
}

void AsyncTask::ContinueWithOnMainThread(Continuation then) const {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (!state_->done) {
            state_->continuations.push_back(std::move(then));
            return;
        }
    }
    // This copy keeps the shared state alive until the posted call runs.
    AsyncTask self = *this;
    state_->post([self, then = std::move(then)] { then(self); });
}

void AsyncTask::Finish(std::string failure) const {
    std::vector<Continuation> continuations;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // The first ending stands: Fail after Complete changes nothing.
        if (state_->done) return;
        state_->done = true;
        state_->failure = std::move(failure);
        continuations.swap(state_->continuations);
    }
    // Run without the lock, since a continuation that calls Failure() would otherwise deadlock on
    // the same mutex.
    for (auto& then : continuations) then(*this);
}

}  // namespace sdk
