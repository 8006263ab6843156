/*
 * Turns the bytes of a stored event queue into counters and events, and writes the header line.
 * Reading scans backward to find which lines are worth parsing, then goes forward, noting bad
 * lines and carrying on. The counters are settled last, once the surviving events are known.
 */
#include "sdk/common/queue_file.hpp"

#include <nlohmann/json.hpp>

namespace sdk {

namespace {
// The parser stores a whole number without a minus sign as unsigned, so -3, 7.0 and "7" fail here,
// as does 0. `out` is left alone on failure.
bool PositiveWhole(const nlohmann::json& value, uint64_t& out) {
    if (!value.is_number_unsigned() || value.get<uint64_t>() == 0) return false;
    out = value.get<uint64_t>();
    return true;
}

// A stored count too near the end of the range for the queue to go on from it.
bool NoRoom(std::string_view field, uint64_t value, uint64_t most, const std::string& where,
            std::string& refused) {
    if (value <= most) return false;
    refused = where + "\"" + std::string(field) + "\" " + std::to_string(value) +
              " leaves no room for more events (the most is " + std::to_string(most) + ")";
    return true;
}

QueueFileContents Refused(std::string why) {
    QueueFileContents contents;
    contents.refused = std::move(why);
    return contents;
}
}  // namespace

// Where the newest `keep` whole lines that are not empty begin (0: there are no more than that).
size_t StartOfNewest(std::string_view bytes, size_t keep) {
    size_t end = bytes.rfind('\n');  // a cut-short last line is not counted
    for (size_t kept = 0; end != std::string_view::npos && end > 0;) {
        size_t before = bytes.rfind('\n', end - 1);
        size_t start = before == std::string_view::npos ? 0 : before + 1;
        // Blank lines do not count towards `keep`. For "a\nb\nc\n" and 2, the scan steps from the
        // line feed at 5 to those at 3 and 1, and returns 2, where "b" begins.
        if (start < end && ++kept == keep) return start;
        end = before;
    }
    return 0;
}

QueueFileContents ParseQueueFile(std::string_view bytes, size_t keepNewest) {
    QueueFileContents contents;
    std::string refused;
    // There are never more lines than bytes, so a limit of at least the byte count needs no scan.
    const size_t oldestKept = keepNewest < bytes.size() ? StartOfNewest(bytes, keepNewest) : 0;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < bytes.size()) {
        ++lineNumber;
        size_t end = bytes.find('\n', start);
        // The first line is parsed whatever its age, since it may be the header. Blank lines
        // passed over here are not counted.
        if (end != std::string_view::npos && start < oldestKept && lineNumber > 1) {
            // Older than the newest the queue keeps: dropped unread, as the queue would drop it.
            contents.droppedUnread += end > start;
            start = end + 1;
            continue;
        }
        std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (end == std::string_view::npos) {
            contents.tornTail = true;
            contents.problems.push_back(where + "cut short (no line end)");
            break;
        }
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            contents.problems.push_back(where + "not a JSON object");
            continue;
        }
        if (lineNumber == 1 && json.contains("queue")) {
            auto install = json.find("install");
            if (install != json.end() && install->is_string()) contents.install = install->get<std::string>();
            uint64_t value = 0;
            if (auto next = json.find("next_seq"); next != json.end() && PositiveWhole(*next, value)) {
                // One higher than an event may have: when the newest event sits at the limit, the
                // next number is just past it.
                if (NoRoom("next_seq", value, kMaxStoredSeq + 1, where, refused)) return Refused(refused);
                contents.nextSeq = value;
            }
            if (auto dropped = json.find("dropped"); dropped != json.end() && dropped->is_number_unsigned())
                contents.dropped = dropped->get<uint64_t>();
            contents.hasHeader = true;
            continue;
        }
        uint64_t seq = 0;
        auto seqField = json.find("seq");
        if (seqField == json.end() || !PositiveWhole(*seqField, seq)) {
            contents.problems.push_back(where + "no positive whole \"seq\"");
            continue;
        }
        if (NoRoom("seq", seq, kMaxStoredSeq, where, refused)) return Refused(refused);
        // The order is strict, so 5, 7, 7, 6, 8 leaves 5, 7, 8.
        if (!contents.events.empty() && seq <= contents.events.back().seq) {
            contents.problems.push_back(where + "\"seq\" " + std::to_string(seq) + " is not after " +
                                        std::to_string(contents.events.back().seq));
            continue;
        }
        contents.events.push_back({seq, std::string(line)});
    }
    contents.dropped += contents.droppedUnread;
    // A header older than the events after it lags behind: with 121 stored and a newest event of
    // 130, this gives 131. A higher stored value stands, so numbers already used are not handed
    // out again.
    if (!contents.events.empty() && contents.nextSeq <= contents.events.back().seq)
        contents.nextSeq = contents.events.back().seq + 1;
    return contents;
}

void AppendQueueHeader(std::string& out, std::string_view install, uint64_t nextSeq, uint64_t dropped) {
    out += "{\"queue\":1,\"install\":";
    // The library quotes and escapes `install`; it throws if the text is not valid UTF-8.
    out += nlohmann::json(std::string(install)).dump();
    out += ",\"next_seq\":" + std::to_string(nextSeq) + ",\"dropped\":" + std::to_string(dropped) + "}\n";
}

}  // namespace sdk
