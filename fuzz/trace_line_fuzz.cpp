// Trace lines: whatever bytes a field carries (a script's target, a file name, a stored file's
// text echoed in a log line), every line written is one valid JSON object holding those fields,
// valid UTF-8 kept as it is.
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/utf8.hpp"
#include "engine/trace/trace.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto [key, value] = fuzz::SplitAt(input, std::string_view("\0\xff", 2));
    std::ostringstream out;
    engine::Trace::SetOutput(&out);
    engine::Trace::SetClock(1, 0.5, 0.5);
    { engine::Trace::Event("log").Field("level", "warning").Field(key, value).Field("n", 1.5); }
    engine::Trace::SetOutput(nullptr);
    std::string line = out.str();
    FUZZ_CHECK(!line.empty() && line.back() == '\n' && line.find('\n') == line.size() - 1);
    nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    FUZZ_CHECK(parsed.is_object());
    // A field named like one of the line's own keeps the last value (the reader's rule).
    bool own = key == "frame" || key == "time" || key == "realtime" || key == "event" || key == "level" ||
               key == "n";
    if (!own) FUZZ_CHECK(parsed["event"] == "log" && parsed["n"] == 1.5);
    if (!own && engine::InvalidUtf8At(key) == std::string_view::npos &&
        engine::InvalidUtf8At(value) == std::string_view::npos) {
        FUZZ_CHECK(parsed[std::string(key)] == std::string(value));
    }
    return 0;
}
