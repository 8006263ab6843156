#pragma once
// A task: the eventual completion (or failure) of an asynchronous operation, observed on the main thread.
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Task {
public:
    Task() : state_(std::make_shared<State>()) {}

    bool IsCompleted() const { return state_->done; }
    bool IsFaulted() const { return state_->error != nullptr; }
    std::exception_ptr Exception() const { return state_->error; }
    // Runs `then` once the task ends (at once when it already has), with the task itself.
    void ContinueWith(std::function<void(const Task&)> then) const {
        if (state_->done) {
            then(*this);
        } else {
            state_->continuations.push_back(std::move(then));
        }
    }

    // Producer side.
    void Complete() const { Finish(nullptr); }
    void Fail(std::exception_ptr error) const { Finish(error); }

private:
    struct State {
        bool done = false;
        std::exception_ptr error;
        std::vector<std::function<void(const Task&)>> continuations;
    };
    void Finish(std::exception_ptr error) const {
        if (state_->done) return;
        state_->done = true;
        state_->error = error;
        auto continuations = std::move(state_->continuations);
        for (auto& then : continuations) then(*this);
    }
    std::shared_ptr<State> state_;
};

}  // namespace engine
