#include "sdk/common/queue_file.hpp"

#include <gtest/gtest.h>

namespace sdk {
namespace {

std::vector<uint64_t> Seqs(const QueueFileContents& c) {
    std::vector<uint64_t> seqs;
    for (const auto& e : c.events) seqs.push_back(e.seq);
    return seqs;
}

TEST(QueueFile, HeaderAndEventsReadBackAndTheNextSeqFollowsTheNewest) {
    std::string bytes;
    AppendQueueHeader(bytes, "abc", 3, 7);
    bytes += "{\"seq\":3,\"name\":\"a\"}\n{\"seq\":9,\"name\":\"b\"}\n";
    QueueFileContents c = ParseQueueFile(bytes);
    EXPECT_TRUE(c.hasHeader);
    EXPECT_EQ(c.install, "abc");
    EXPECT_EQ(c.dropped, 7u);
    EXPECT_EQ(Seqs(c), (std::vector<uint64_t>{3, 9}));
    EXPECT_EQ(c.nextSeq, 10u);
    EXPECT_EQ(c.events[1].line, "{\"seq\":9,\"name\":\"b\"}");
    EXPECT_TRUE(c.problems.empty());
    // A header naming a later seq than any event keeps it (events already sent are not reused).
    std::string sent;
    AppendQueueHeader(sent, "abc", 40, 0);
    EXPECT_EQ(ParseQueueFile(sent).nextSeq, 40u);
}

TEST(QueueFile, DamagedLinesAreSkippedAndNamed) {
    struct Case {
        const char* bytes;
        std::vector<uint64_t> seqs;
        bool torn;
        const char* problem;  // a fragment of the one problem; null: none
    };
    const Case cases[] = {
        {"", {}, false, nullptr},
        {"{\"seq\":1}\n{\"seq\":2,\"na", {1}, true, "line 2: cut short"},
        {"{\"seq\":1}\nnot json\n{\"seq\":2}\n", {1, 2}, false, "line 2: not a JSON object"},
        {"[1,2]\n", {}, false, "not a JSON object"},
        {"{\"seq\":0}\n", {}, false, "no positive whole"},
        {"{\"seq\":-4}\n", {}, false, "no positive whole"},
        {"{\"seq\":\"5\"}\n", {}, false, "no positive whole"},
        {"{\"name\":\"x\"}\n", {}, false, "no positive whole"},
        {"{\"seq\":5}\n{\"seq\":5}\n", {5}, false, "is not after 5"},
        {"\n\n{\"seq\":1}\n", {1}, false, nullptr},
        {"{\"queue\":1}\n{\"queue\":1}\n", {}, false, "no positive whole"},  // a header only counts first
    };
    for (const Case& c : cases) {
        QueueFileContents parsed = ParseQueueFile(c.bytes);
        EXPECT_EQ(Seqs(parsed), c.seqs) << c.bytes;
        EXPECT_EQ(parsed.tornTail, c.torn) << c.bytes;
        if (!c.problem) {
            EXPECT_TRUE(parsed.problems.empty()) << c.bytes;
        } else {
            ASSERT_EQ(parsed.problems.size(), 1u) << c.bytes;
            EXPECT_NE(parsed.problems[0].find(c.problem), std::string::npos) << parsed.problems[0];
        }
    }
}

// Only the newest lines a queue keeps are read; the older ones are counted as dropped unread.
TEST(QueueFile, LinesBeyondTheNewestKeptAreDroppedUnread) {
    std::string bytes;
    AppendQueueHeader(bytes, "abc", 1, 3);
    bytes += "{\"seq\":1}\nnot even json\n\n{\"seq\":3}\n{\"seq\":4}\n{\"seq\":5}\n{\"seq\":6,\"cut";
    struct Case {
        size_t keep;
        std::vector<uint64_t> seqs;
        uint64_t unread;
    };
    for (const Case& c :
         {Case{2, {4, 5}, 3}, Case{3, {3, 4, 5}, 2}, Case{5, {1, 3, 4, 5}, 0}, Case{100, {1, 3, 4, 5}, 0}}) {
        QueueFileContents read = ParseQueueFile(bytes, c.keep);
        EXPECT_EQ(Seqs(read), c.seqs) << c.keep;
        EXPECT_EQ(read.droppedUnread, c.unread) << c.keep;
        EXPECT_EQ(read.dropped, 3 + c.unread) << c.keep;
        EXPECT_EQ(read.install, "abc");
        EXPECT_TRUE(read.tornTail);
        EXPECT_EQ(read.nextSeq, 6u);
    }
}

// A stored seq near the end of the count would make the next ones wrap: the file is refused
// whole, naming the line, rather than read and run out of numbers.
TEST(QueueFile, SeqsThatLeaveNoRoomRefuseTheFile) {
    const std::string most = std::to_string(kMaxStoredSeq);
    const std::string past = std::to_string(kMaxStoredSeq + 1);
    struct Case {
        std::string bytes;
        std::string refused;  // a fragment of the refusal; empty: the file is usable
    };
    const Case cases[] = {
        {"{\"seq\":" + most + "}\n", ""},
        {"{\"queue\":1,\"next_seq\":" + past + "}\n", ""},
        {"{\"seq\":1}\n{\"seq\":" + past + "}\n", "line 2: \"seq\" " + past},
        {"{\"seq\":18446744073709551614}\n", "leaves no room"},
        {"{\"seq\":18446744073709551615}\n", "leaves no room"},
        {"{\"queue\":1,\"next_seq\":18446744073709551615}\n{\"seq\":3}\n", "line 1: \"next_seq\""},
        {"{\"queue\":1,\"next_seq\":" + std::to_string(kMaxStoredSeq + 2) + "}\n", "leaves no room"},
    };
    for (const Case& c : cases) {
        QueueFileContents parsed = ParseQueueFile(c.bytes);
        if (c.refused.empty()) {
            EXPECT_EQ(parsed.refused, "") << c.bytes;
            EXPECT_LE(parsed.nextSeq, kMaxStoredSeq + 1) << c.bytes;
        } else {
            EXPECT_NE(parsed.refused.find(c.refused), std::string::npos)
                << c.bytes << " -> " << parsed.refused;
        }
    }
}

}  // namespace
}  // namespace sdk
