#pragma once
// Programmer errors: a precondition or invariant that no file, script or player can break, only a
// caller's mistake (no world made yet, a field index past the end). VT_CHECK(condition, message)
// throws CheckFailure when `condition` is false: a std::logic_error whose what() is `message`,
// with the check's place in the source in where(). Like every exception that reaches the frame
// loop it is logged at error level and the frame goes on; a unit test sees it fail. Outside input
// is not checked this way: it gets a Status or an InputError naming the file and line.
#include <source_location>
#include <stdexcept>
#include <string>

namespace engine {

class CheckFailure : public std::logic_error {
public:
    CheckFailure(const std::string& message, std::source_location where)
        : std::logic_error(message), where_(where) {}
    // The VT_CHECK that failed.
    const std::source_location& where() const { return where_; }

private:
    std::source_location where_;
};

[[noreturn]] inline void FailCheck(const std::string& message,
                                   std::source_location where = std::source_location::current()) {
    throw CheckFailure(message, where);
}

}  // namespace engine

#define VT_CHECK(condition, message)                      \
    do {                                                  \
        if (!(condition)) ::engine::FailCheck((message)); \
    } while (false)
