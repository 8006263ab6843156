/*
 * Sends a log line to standard error, the live captures and the trace. Captures enrol themselves
 * in a shared list on construction and leave it on destruction, and each write walks that list.
 */
#include "engine/core/log.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/trace/trace.hpp"

namespace engine {
namespace {
// A function-local static is built on first use, so a capture made during another file's static
// initialization finds a ready list.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
LogLevel printLevel = LogLevel::Info;
}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::SetPrintLevel(LogLevel level) {
    printLevel = level;
}

void Log::Write(LogLevel level, std::string_view text) {
    if (level >= printLevel) {
        // The precision bounds the print, since a string_view need not end in a null; the level
        // name is a literal, so plain %s works.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level).data(), static_cast<int>(text.size()),
                     text.data());
    }
    for (LogCapture* capture : Captures()) capture->lines_.push_back({level, std::string(text)});
    if (Trace::On()) Trace::Event("log").Field("level", LogLevelName(level)).Field("text", text);
}

LogCapture::LogCapture() {
    Captures().push_back(this);
}
LogCapture::~LogCapture() {
    // Removal by pointer lets captures end in any order.
    std::erase(Captures(), this);
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    });
}

size_t LogCapture::Count(LogLevel level) const {
    return static_cast<size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) { return line.level == level; }));
}

}  // namespace engine
