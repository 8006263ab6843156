// The analytics event queue's file: any bytes read back as events, each bad line skipped and
// named, a file whose numbers leave no room refused, never a throw; sequence numbers stay ahead of every
// event, and the events read write back (as the queue rewrites its file) into a file that reads as the same
// events.
#include "fuzz/fuzz_support.hpp"
#include "sdk/common/queue_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    sdk::QueueFileContents read = sdk::ParseQueueFile(bytes);
    if (!read.refused.empty()) {
        FUZZ_CHECK(read.events.empty());
        return 0;
    }
    FUZZ_CHECK(read.nextSeq <= sdk::kMaxStoredSeq + 1);
    for (const sdk::QueuedEvent& event : read.events) {
        FUZZ_CHECK(event.seq > 0 && event.seq < read.nextSeq);
        FUZZ_CHECK(event.line.find('\n') == std::string::npos);
    }
    if (read.tornTail) FUZZ_CHECK(!read.problems.empty());

    std::string rewritten;
    sdk::AppendQueueHeader(rewritten, read.install, read.nextSeq, read.dropped);
    for (const sdk::QueuedEvent& event : read.events) rewritten += event.line + "\n";
    sdk::QueueFileContents again = sdk::ParseQueueFile(rewritten);
    FUZZ_CHECK(again.nextSeq == read.nextSeq && again.dropped == read.dropped &&
               again.install == read.install);
    FUZZ_CHECK(again.events.size() == read.events.size());
    for (size_t i = 0; i < again.events.size(); ++i) {
        FUZZ_CHECK(again.events[i].seq == read.events[i].seq && again.events[i].line == read.events[i].line);
    }
    return 0;
}
