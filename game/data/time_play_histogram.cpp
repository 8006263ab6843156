/*
 * Converts the histogram between its entry list and its text, and looks up or changes single
 * hours. Parse cuts the text into pieces and hands each readable one to Add, which uses operator[]
 * to find or append the hour and then clamps the sum. Lookups scan the vector from the front, and
 * ToText writes it in that same order.
 */
#include "game/data/time_play_histogram.hpp"

#include <charconv>
#include <cstdint>
#include <limits>

namespace Varnexa {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A 32-bit integer in decimal with optional surrounding white space and a leading sign.
bool ParseInt(std::string_view text, int& out) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    // std::from_chars accepts a minus sign but not a plus, so the plus is removed here. The check
    // after it keeps "+-5" from being read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return false;
    }
    if (text.empty()) return false;
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: "12x" gives 12 but stops before the end, while "2147483648" uses up
    // its digits and reports out of range.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

}  // namespace

TimePlayHistogram TimePlayHistogram::Parse(std::string_view text) {
    TimePlayHistogram histogram;
    size_t start = 0;
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        std::string_view piece = text.substr(start, bar == std::string_view::npos ? text.npos : bar - start);
        // Without another bar, start becomes size + 1 and ends the loop: "9:3|14:1" has 8
        // characters, so start goes 0, 4, 9.
        start = bar == std::string_view::npos ? text.size() + 1 : bar + 1;
        if (piece.empty()) continue;
        size_t colon = piece.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view second = piece.substr(colon + 1);
        second = second.substr(0, second.find(':'));  // only the first two parts count
        int hour = 0, count = 0;
        if (!ParseInt(piece.substr(0, colon), hour) || !ParseInt(second, count)) continue;
        histogram.Add(hour, count);
    }
    return histogram;
}

std::string TimePlayHistogram::ToText() const {
    std::string text;
    text.reserve(entries_.size() * 6);
    for (const auto& [hour, count] : entries_) {
        if (!text.empty()) text += '|';
        text += std::to_string(hour);
        text += ':';
        text += std::to_string(count);
    }
    return text;
}

const int* TimePlayHistogram::Find(int hour) const {
    for (const Entry& entry : entries_) {
        if (entry.first == hour) return &entry.second;
    }
    return nullptr;
}

int& TimePlayHistogram::operator[](int hour) {
    for (Entry& entry : entries_) {
        if (entry.first == hour) return entry.second;
    }
    // The returned reference points into the vector, so appending another hour can invalidate it.
    return entries_.emplace_back(hour, 0).second;
}

void TimePlayHistogram::Add(int hour, int count) {
    int& slot = (*this)[hour];
    // Summed in 64 bits, because 2147483647 + 1 would overflow int before it could be compared
    // with the limit.
    int64_t sum = static_cast<int64_t>(slot) + count;
    if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) sum = std::numeric_limits<int>::min();
    slot = static_cast<int>(sum);
}

}  // namespace Varnexa
