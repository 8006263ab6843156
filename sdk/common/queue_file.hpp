#pragma once
// The stored form of a durable event queue, and its reader: a plain function over bytes.
//
// One JSON object a line, each ended by a line feed. The first line may be the header, written
// whenever the file is rewritten:
//   {"queue":1,"install":"3f9c...","next_seq":121,"dropped":4}
// then one event a line, oldest first, each carrying its sequence number first:
//   {"seq":121,"local":"2026-05-01T18:30:00","name":"levelstart","params":{"level_name":"Viper_9"}}
// `install` and `seq` together name an event for good, so a collector can tell a resent batch.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

// The largest sequence number a stored file may hold (an event's or `next_seq`). It leaves room
// for 2^52 more events, and keeps every seq below 2^53, which any JSON reader takes exactly.
constexpr uint64_t kMaxStoredSeq = uint64_t{1} << 52;

struct QueuedEvent {
    uint64_t seq = 0;
    std::string line;  // the whole JSON object, without the line feed
};

struct QueueFileContents {
    bool hasHeader = false;
    std::string install;         // from the header; empty when absent
    uint64_t nextSeq = 1;        // at least one past the newest event read
    uint64_t dropped = 0;        // events dropped so far because the queue was full
    uint64_t droppedUnread = 0;  // of them, the lines this read skipped (beyond `keepNewest`)
    std::vector<QueuedEvent> events;
    // A last line without its line feed (a write cut short by a crash); it is not in `events`.
    bool tornTail = false;
    // Lines that were skipped, each as "line N: why" (the torn tail included).
    std::vector<std::string> problems;
    // Why the file cannot be used at all ("line N: ..."): a sequence number beyond kMaxStoredSeq,
    // which leaves the queue no room to go on; nothing else is filled in then. Empty when usable.
    std::string refused;
};

// Reads the stored form. Never throws: a line that is not a JSON object with a positive whole
// `seq` (or the header) is skipped and named in `problems`; a seq past kMaxStoredSeq refuses the file.
// Lines before the newest `keepNewest` (after the header) are not read, only counted in `dropped`:
// a queue that keeps no more would drop them anyway.
QueueFileContents ParseQueueFile(std::string_view bytes, size_t keepNewest = SIZE_MAX);

// Appends the header line (with its line feed) to `out`.
void AppendQueueHeader(std::string& out, std::string_view install, uint64_t nextSeq, uint64_t dropped);

}  // namespace sdk
