#pragma once
// The outcome of an engine call that reads or writes the outside world (a file, a picture, a
// sound's header): ok, or a failure with one message naming what and where, in the form
// "<file>: <what is wrong>". Both types are [[nodiscard]], so a failure is never dropped unseen;
// a caller that has nothing to do about one says so with a (void) cast and a comment.
#include <optional>
#include <string>
#include <utility>

namespace engine {

class [[nodiscard]] Status {
public:
    // Success.
    Status() = default;
    static Status Ok() { return {}; }
    // A failure; `message` names what failed and where.
    static Status Failure(std::string message) {
        Status status;
        status.failed_ = true;
        status.message_ = std::move(message);
        return status;
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // What failed and where; empty on success.
    const std::string& message() const { return message_; }

private:
    bool failed_ = false;
    std::string message_;
};

// A value, or the failure that kept it from being made.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    // From a failed Status (a successful one would leave the Result holding nothing).
    Result(Status failure)
        : status_(failure.ok() ? Status::Failure("a result without a value") : std::move(failure)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // The value; only when ok().
    const T& operator*() const { return *value_; }
    const T* operator->() const { return &*value_; }
    // The failure; ok() when there is a value.
    const Status& status() const { return status_; }
    const std::string& message() const { return status_.message(); }

private:
    std::optional<T> value_;
    Status status_;
};

}  // namespace engine
