#pragma once
// Outside input that cannot be read: a script line, an option, a data asset, a table, an asset
// path. Every parser of such input throws an InputError (or a type derived from it, which names
// the input's kind); its message names the file (or the input) and, where there is one, the line,
// as "<file>:<line>: <problem>". Catch it where the input came in, say it to whoever gave it, and
// go on or stop as that place documents.
#include <stdexcept>
#include <string>

namespace engine {

class InputError : public std::runtime_error {
public:
    // A message that already names where the input came from.
    explicit InputError(const std::string& message) : std::runtime_error(message) {}
    // "<file>:<line>: <problem>", or "<file>: <problem>" when `line` is 0.
    InputError(const std::string& file, int line, const std::string& problem)
        : std::runtime_error(file +
                             (line > 0 ? std::string(":").append(std::to_string(line)) : std::string()) +
                             ": " + problem),
          file_(file),
          line_(line) {}

    // Where, when the thrower gave it apart from the message; else empty and 0.
    const std::string& file() const { return file_; }
    int line() const { return line_; }

private:
    std::string file_;
    int line_ = 0;
};

}  // namespace engine
