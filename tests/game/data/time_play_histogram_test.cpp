/*
 * Checks how play counts per hour are read from text and written back. The text holds `hour:count`
 * pieces joined by `|`, in the order each hour first appeared. The tests fill a histogram through
 * Add, indexing or Parse, then look at it through ToText, Find and its entries in iteration order.
 * Parse drops a piece it cannot read and keeps the others.
 */
#include "game/data/time_play_histogram.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace Varnexa {
namespace {

std::vector<TimePlayHistogram::Entry> Entries(const TimePlayHistogram& h) {
    return {h.begin(), h.end()};
}

TEST(TimePlayHistogram, TextListsHoursInTheOrderFirstRecorded) {
    TimePlayHistogram h;
    EXPECT_EQ(h.ToText(), "");
    h.Add(14, 1);
    h.Add(9, 1);
    h.Add(14, 1);
    EXPECT_EQ(h.ToText(), "14:2|9:1");
    EXPECT_EQ(*h.Find(14), 2);
    EXPECT_EQ(h.Find(10), nullptr);
    EXPECT_TRUE(h.ContainsKey(9));
    // Indexing an hour not yet listed starts it at 0 and puts it last, so 23 ends up with 4.
    h[23] += 4;
    EXPECT_EQ(h.ToText(), "14:2|9:1|23:4");
}

TEST(TimePlayHistogram, FinalSeparatorReadsTheSameAndIsNotWrittenBack) {
    TimePlayHistogram h = TimePlayHistogram::Parse("9:3|14:1|");
    EXPECT_EQ(Entries(h), (std::vector<TimePlayHistogram::Entry>{{9, 3}, {14, 1}}));
    EXPECT_EQ(h.ToText(), "9:3|14:1");
    EXPECT_EQ(h, TimePlayHistogram::Parse("9:3|14:1"));
}

TEST(TimePlayHistogram, PiecesThatAreNotTwoIntegersAreSkipped) {
    TimePlayHistogram h = TimePlayHistogram::Parse("abc|9|10:x|11:2");
    EXPECT_EQ(Entries(h), (std::vector<TimePlayHistogram::Entry>{{11, 2}}));
    EXPECT_EQ(h.ToText(), "11:2");
}

TEST(TimePlayHistogram, ReadingEdgeCases) {
    EXPECT_TRUE(TimePlayHistogram::Parse("").Empty());
    EXPECT_TRUE(TimePlayHistogram::Parse("|||").Empty());
    EXPECT_TRUE(TimePlayHistogram::Parse(":|:5|5:|x:y").Empty());
    // Fractions and numbers beyond the int range drop the whole piece, on either side of the
    // colon; they are neither rounded nor clamped.
    EXPECT_TRUE(TimePlayHistogram::Parse("1.5:2|3:2.0|99999999999:1|4:99999999999").Empty());
    EXPECT_TRUE(TimePlayHistogram::Parse("+-1:2|0x10:1|1e2:3").Empty());
    // White space around a number and a sign are part of an integer's text.
    EXPECT_EQ(TimePlayHistogram::Parse(" 9 : 3 |+8:-1").ToText(), "9:3|8:-1");
    // Only the first two parts count.
    EXPECT_EQ(TimePlayHistogram::Parse("10:2:junk").ToText(), "10:2");
    // An hour named twice keeps every start it records.
    EXPECT_EQ(TimePlayHistogram::Parse("9:1|14:1|9:2").ToText(), "9:3|14:1");
}

TEST(TimePlayHistogram, CountsStopAtTheIntRange) {
    TimePlayHistogram h = TimePlayHistogram::Parse("9:2147483647");
    // One more than 2147483647 would overflow, so the count stays there. The lower end below
    // behaves alike.
    h.Add(9, 1);
    EXPECT_EQ(*h.Find(9), INT_MAX);
    h = TimePlayHistogram::Parse("9:-2147483648");
    h.Add(9, -1);
    EXPECT_EQ(*h.Find(9), INT_MIN);
    EXPECT_EQ(h.ToText(), "9:-2147483648");
}

}  // namespace
}  // namespace Varnexa
