#pragma once
// The trace: one JSON object per line for every effect the app has on the world outside its own
// code (a sound, a haptic pulse, a stored value, a view shown...). Each line carries the frame,
// the scaled time, the real time and the event name, then the event's own fields in call order.
//
//   if (Trace::On()) Trace::Event("sound").Field("clip", name).Field("volume", 1.0f);
//
// Lines are built in one reused buffer, so a warm trace allocates nothing per event. Main thread only.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/core/use_scope.hpp"

namespace engine {

class TraceLine;

class Trace {
public:
    // Sends lines to `out` (not owned; null turns the trace off). Lines are flushed per line.
    // Clears an earlier write failure.
    static void SetOutput(std::ostream* out);
    // SetOutput(out) until the returned scope ends, then the output before (a test's or a run's
    // trace, held beside the stream).
    static UseScope<std::ostream> Use(std::ostream* out) {
        failure_.clear();
        return {out_, out};
    }
    // A line that could not be written (a full disk, a closed pipe) turns the trace off, records
    // why, and calls `onFailure` once (the app stops its run: a lost trace is not a passed one).
    static void OnWriteFailure(std::function<void()> onFailure);
    static bool Failed() { return !failure_.empty(); }
    // Why the trace stopped ("No space left on device"), or empty.
    static const std::string& Failure() { return failure_; }
    static bool On() { return out_ != nullptr; }
    // The moment stamped on every line; the frame loop sets it at the start of each frame.
    static void SetClock(int64_t frame, double time, double realtime);
    // Starts a line; it is written when the returned builder goes out of scope.
    static TraceLine Event(std::string_view name);

private:
    friend class TraceLine;
    static inline std::ostream* out_ = nullptr;
    static inline std::string failure_;
    static inline std::function<void()> onFailure_;
    static inline int64_t frame_ = 0;
    static inline double time_ = 0;
    static inline double realtime_ = 0;
};

// Appends fields to one trace line; writes the line when destroyed. Does nothing when the trace is off.
class TraceLine {
public:
    ~TraceLine();
    TraceLine(const TraceLine&) = delete;
    TraceLine& operator=(const TraceLine&) = delete;

    TraceLine& Field(std::string_view key, std::string_view value);
    TraceLine& Field(std::string_view key, const char* value) { return Field(key, std::string_view(value)); }
    TraceLine& Field(std::string_view key, const std::string& value) {
        return Field(key, std::string_view(value));
    }
    TraceLine& Field(std::string_view key, bool value);
    TraceLine& Field(std::string_view key, int value) { return Field(key, static_cast<int64_t>(value)); }
    TraceLine& Field(std::string_view key, int64_t value);
    TraceLine& Field(std::string_view key, float value);
    TraceLine& Field(std::string_view key, double value);
    // A value already written as JSON (an array or object built by the caller).
    TraceLine& RawField(std::string_view key, std::string_view json);
    TraceLine& NullField(std::string_view key);

private:
    friend class Trace;
    explicit TraceLine(bool active) : active_(active) {}
    void Key(std::string_view key);
    bool active_;
};

// Appends `text` to `out` as a JSON string literal, quotes included.
void AppendJsonString(std::string& out, std::string_view text);
// Appends a number in its shortest round-trip form (non-finite values become null).
void AppendJsonNumber(std::string& out, double value);
void AppendJsonNumber(std::string& out, float value);

}  // namespace engine
