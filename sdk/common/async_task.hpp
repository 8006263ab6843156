#pragma once
// The eventual end of an SDK operation, completed on the main thread and observable from any
// thread: a continuation handed over on a worker thread still runs on the main thread.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sdk {

class AsyncTask {
public:
    using Continuation = std::function<void(const AsyncTask&)>;
    // `post` runs a call on the main thread later (the producer's main-thread queue).
    explicit AsyncTask(std::function<void(std::function<void()>)> post);

    bool IsCompleted() const;
    bool IsFaulted() const;
    std::string Failure() const;
    // Runs `then` on the main thread once the task has ended: when it already has, through `post`
    // (never inside this call), else right at its end.
    void ContinueWithOnMainThread(Continuation then) const;

    // Producer side, main thread only.
    void Complete() const { Finish({}); }
    void Fail(std::string failure) const { Finish(failure.empty() ? "failed" : std::move(failure)); }

private:
    struct State {
        mutable std::mutex mutex;
        bool done = false;
        std::string failure;
        std::vector<Continuation> continuations;
        std::function<void(std::function<void()>)> post;
    };
    void Finish(std::string failure) const;
    std::shared_ptr<State> state_;
};

}  // namespace sdk
