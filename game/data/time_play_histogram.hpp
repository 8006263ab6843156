#pragma once
// The hour-of-day usage histogram: hour of day (0-23) → number of starts in that hour,
// kept in the order the hours were first recorded, and its text form at "timeplay".
//
// Text: one entry per hour, "hour:count" in decimal, entries joined by "|" with none after the
// last, in recording order ("9:3|14:1"); the empty histogram is the empty text. Reading splits on
// "|", skips empty pieces, splits each piece on ":" and adds an entry only when its first two parts
// both read as 32-bit integers (surrounding white space and a leading sign allowed); other pieces
// are skipped without a message. A piece naming an hour already read adds its count to that
// hour's (the system never writes such text; adding keeps every start it records).
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Varnexa {

class TimePlayHistogram {
public:
    using Entry = std::pair<int, int>;  // hour, count

    // Reads the text form; see the header comment.
    static TimePlayHistogram Parse(std::string_view text);
    // The text form; see the header comment.
    std::string ToText() const;

    bool ContainsKey(int hour) const { return Find(hour) != nullptr; }
    // The count of `hour`, or null when the hour is not recorded.
    const int* Find(int hour) const;
    // The count of `hour`, the hour appended with count 0 when absent.
    int& operator[](int hour);
    // Adds `count` to the count of `hour` (appending the hour when absent); the sum stops at the
    // int range's ends instead of wrapping.
    void Add(int hour, int count);

    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    bool operator==(const TimePlayHistogram&) const = default;

private:
    // 24 hours at most in normal use: a vector in recording order beats a map.
    std::vector<Entry> entries_;
};

}  // namespace Varnexa
