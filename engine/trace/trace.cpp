/*
 * Builds each trace line as JSON text in one static string and writes it in a single call. Event
 * clears that string and writes the clock values and event name, leaving the object open; the
 * field methods append to it, and the TraceLine destructor closes, writes and flushes it. Because
 * the string is shared, one line has to be destroyed before the next Event starts, or its text is
 * lost. With the trace off, Event returns an inactive line that leaves the string alone.
 */
#include "engine/trace/trace.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>

#include "engine/core/utf8.hpp"

namespace engine {
namespace {
std::string& Buffer() {
    static std::string buffer = [] {
        std::string b;
        b.reserve(1024);
        return b;
    }();
    return buffer;
}

// JSON has no notation for NaN or infinity, hence the null. to_chars ignores the locale, so the
// decimal separator stays a point, and it adds no terminator, so the length comes from result.ptr.
template <typename T>
void AppendNumber(std::string& out, T value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}
}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < text.size(); ++i) {
        // Runs of printable ASCII, the common case, are copied whole.
        size_t run = i;
        // The cast ends the run at bytes from 0x80 up whether char is signed or not; those go
        // through the UTF-8 check below.
        while (run < text.size() && text[run] >= 0x20 && text[run] != '"' && text[run] != '\\' &&
               static_cast<unsigned char>(text[run]) < 0x80) {
            ++run;
        }
        if (run > i) {
            out.append(text.data() + i, run - i);
            i = run;
            if (i == text.size()) break;
        }
        char c = text[i];
        auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    out += "\\u00";
                    out += hex[(u >> 4) & 0xf];
                    out += hex[u & 0xf];
                } else if (u < 0x80) {
                    out += c;
                } else if (size_t length = Utf8SequenceLength(text, i)) {
                    out.append(text.substr(i, length));
                    // The loop's own increment supplies the last step, so a three-byte character
                    // moves i by 2 here.
                    i += length - 1;
                } else {
                    // A byte that is not UTF-8 (a stored file's raw bytes, say) keeps the line JSON.
                    out += "\\ufffd";
                }
        }
    }
    out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
    AppendNumber(out, value);
}
void AppendJsonNumber(std::string& out, float value) {
    AppendNumber(out, value);
}

void Trace::SetOutput(std::ostream* out) {
    out_ = out;
    failure_.clear();
}

void Trace::OnWriteFailure(std::function<void()> onFailure) {
    onFailure_ = std::move(onFailure);
}

void Trace::SetClock(int64_t frame, double time, double realtime) {
    frame_ = frame;
    time_ = time;
    realtime_ = realtime;
}

TraceLine Trace::Event(std::string_view name) {
    if (!On()) return TraceLine(false);
    std::string& b = Buffer();
    b.clear();
    b += "{\"frame\":";
    AppendNumber(b, frame_);
    // Times to the microsecond: frame sums of 1/60 would otherwise print as 3.1999999999999935.
    b += ",\"time\":";
    AppendNumber(b, std::round(time_ * 1e6) / 1e6);
    b += ",\"realtime\":";
    AppendNumber(b, std::round(realtime_ * 1e6) / 1e6);
    b += ",\"event\":";
    AppendJsonString(b, name);
    // TraceLine cannot be copied, so this object is built directly in the caller and its
    // destructor writes the line once.
    return TraceLine(true);
}

void TraceLine::Key(std::string_view key) {
    std::string& b = Buffer();
    b += ',';
    AppendJsonString(b, key);
    b += ':';
}

TraceLine& TraceLine::Field(std::string_view key, std::string_view value) {
    if (!active_) return *this;
    Key(key);
    AppendJsonString(Buffer(), value);
    return *this;
}

TraceLine& TraceLine::Field(std::string_view key, bool value) {
    if (!active_) return *this;
    Key(key);
    Buffer() += value ? "true" : "false";
    return *this;
}

TraceLine& TraceLine::Field(std::string_view key, int64_t value) {
    if (!active_) return *this;
    Key(key);
    AppendNumber(Buffer(), value);
    return *this;
}

TraceLine& TraceLine::Field(std::string_view key, float value) {
    if (!active_) return *this;
    Key(key);
    AppendNumber(Buffer(), value);
    return *this;
}

TraceLine& TraceLine::Field(std::string_view key, double value) {
    if (!active_) return *this;
    Key(key);
    AppendNumber(Buffer(), value);
    return *this;
}

// The text goes in as it stands, so it has to be one complete JSON value without line breaks to
// keep the trace at one object per line.
TraceLine& TraceLine::RawField(std::string_view key, std::string_view json) {
    if (!active_) return *this;
    Key(key);
    Buffer() += json;
    return *this;
}

TraceLine& TraceLine::NullField(std::string_view key) {
    if (!active_) return *this;
    Key(key);
    Buffer() += "null";
    return *this;
}

TraceLine::~TraceLine() {
    // The output is tested again because it may have been turned off after Event began the line.
    if (!active_ || !Trace::out_) return;
    std::string& b = Buffer();
    b += "}\n";
    // A stream reports that a write failed but not why. Clearing errno first means that a nonzero
    // value afterwards came from this write; if it is still 0, a general message is used.
    errno = 0;
    Trace::out_->write(b.data(), static_cast<std::streamsize>(b.size()));
    Trace::out_->flush();
    if (!*Trace::out_) {
        int error = errno;
        // The output is dropped and the reason stored before the callback runs, so the callback
        // can read Failure(), and events it traces are inactive instead of failing again.
        Trace::out_ = nullptr;
        Trace::failure_ = error ? std::strerror(error) : "the write failed";
        if (Trace::onFailure_) Trace::onFailure_();
    }
}

}  // namespace engine
