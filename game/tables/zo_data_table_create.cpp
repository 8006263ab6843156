/*
 * Cuts tab-separated text into rows of cells, turns a row into a JSON object, and orders strings
 * for display or sorting. SplitTableText keeps the source line number with each row, and
 * ParseTableRow matches cells to fields by position, checks them one by one, joins them into a
 * single JSON text and parses that. A bad cell ends the row with a TableImportError. Checking
 * cells before the joined parse lets the error name a line and column instead of an offset in the
 * generated text.
 */
#include "game/tables/zo_data_table_create.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

#include "engine/core/log.hpp"
#include "game/tables/record_compare.hpp"

namespace Varnexa {

namespace {

// Removes every "\n " and every "\r".
std::string CleanCell(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\r') continue;
        if (cell[i] == '\n' && i + 1 < cell.size() && cell[i + 1] == ' ') {
            // Steps over the space as well as the line feed, so "a\n b" becomes "ab".
            ++i;
            continue;
        }
        out += cell[i];
    }
    return out;
}

// Shortens a cell for an error message: 40 bytes are shown whole, while a cell of 41 loses its
// last byte and gains "...".
std::string Quoted(std::string_view cell) {
    constexpr size_t kMax = 40;
    std::string shown(cell.substr(0, kMax));
    if (cell.size() > kMax) shown += "...";
    std::string quoted(1, '"');
    quoted += shown;
    quoted += '"';
    return quoted;
}

// Why a bare cell is not a value of its field's kind; empty when it is (or the type check is left
// to the record reader, for lists, maps and records).
std::string BareCellProblem(const engine::FieldInfo& field, const std::string& cell) {
    using engine::FieldKind;
    // With exceptions off, bad text yields a discarded value instead of a throw. The whole cell
    // must be one JSON value, so a cell like 1,"x":2 is refused here and cannot add members to the
    // row's object.
    nlohmann::json value = nlohmann::json::parse(cell, nullptr, false);
    const bool valid = !value.is_discarded();
    switch (field.kind) {
        case FieldKind::Int32:
        case FieldKind::Int64: {
            // JSON number syntax applies: "007" and "+5" are refused here, while "1.0" and "1e3"
            // are numbers but fail the whole-number test below.
            if (!valid || !value.is_number())
                return cell.empty() ? "empty cell, not a number" : "not a number";
            if (!value.is_number_integer()) return "not a whole number";
            // The JSON reader stores non-negative integers as unsigned and negative ones as
            // signed, so each form needs its own range test. For Int32, 2147483647 fits and
            // 2147483648 does not; for Int64 a negative value has already fitted. An integer too
            // large even for 64 unsigned bits was read as floating point and has been refused
            // above.
            bool fits = field.kind == FieldKind::Int32
                            ? (value.is_number_unsigned() ? value.get<uint64_t>() <= INT32_MAX
                                                          : std::in_range<int32_t>(value.get<int64_t>()))
                            : (!value.is_number_unsigned() || value.get<uint64_t>() <= INT64_MAX);
            return fits ? "" : "out of range for " + field.typeLabel;
        }
        case FieldKind::Float:
        case FieldKind::Double:
            if (!valid || !value.is_number())
                return cell.empty() ? "empty cell, not a number" : "not a number";
            return "";
        case FieldKind::Bool:
            if (!valid || !value.is_boolean()) return "not true or false";
            return "";
        default:
            if (!valid) return "not a valid " + field.typeLabel + " (JSON value expected)";
            return "";
    }
}

}  // namespace

// Compares without regard to case first, then by length, and uses case only to break a tie: "Ab"
// comes before "abc", and "apple" before "Apple". Returns 0 only for identical strings.
int CompareText(std::string_view a, std::string_view b) {
    auto fold = [](char c) {
        // std::tolower is undefined for negative values other than EOF, so a char above 127 must
        // become unsigned first.
        return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
    };
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]) ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // The lengths are equal from here on, so n covers both strings.
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            // Same letter in another case: lower case first.
            bool aLower = std::islower(static_cast<unsigned char>(a[i])) != 0;
            bool bLower = std::islower(static_cast<unsigned char>(b[i])) != 0;
            if (aLower != bLower) return aLower ? -1 : 1;
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
        }
    }
    return 0;
}

std::vector<TableRow> SplitTableText(std::string_view text) {
    std::vector<TableRow> rows;
    size_t start = 0;
    int line = 0;
    // The test includes start == size, so a final line feed yields one more empty piece, which is
    // skipped below. The last piece sets start to size + 1 and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        start = end + 1;
        ++line;
        // A line holding only tabs is not empty: two tabs make a row of three empty cells.
        if (piece.find_first_not_of('\r') == std::string_view::npos) continue;
        TableRow row;
        row.line = line;
        size_t cellStart = 0;
        while (true) {
            size_t tab = piece.find('\t', cellStart);
            row.cells.push_back(
                CleanCell(piece.substr(cellStart, tab == std::string_view::npos ? tab : tab - cellStart)));
            // Tested after the cell is stored, so the text behind the last tab counts as a cell
            // even when empty: "a\t" gives "a" and "".
            if (tab == std::string_view::npos) break;
            cellStart = tab + 1;
        }
        // The count has to be read before the row is moved from.
        engine::Log::Info(std::to_string(row.cells.size()));
        rows.push_back(std::move(row));
    }
    return rows;
}

TableImportError::TableImportError(std::string recordType, int line, int column, std::string field,
                                   std::string reason)
    : engine::InputError(recordType + " import: line " + std::to_string(line) + ", column " +
                         std::to_string(column) + (field.empty() ? std::string() : " (field " + field + ")") +
                         ": " + reason),
      line_(line),
      column_(column),
      field_(std::move(field)),
      reason_(std::move(reason)) {}

// With a text field name and an Int32 field hp, the cells Bob and 5 give {"name":"Bob","hp":5}. A
// row with fewer cells than fields is accepted, and the object then lacks the remaining members.
nlohmann::json ParseTableRow(const TableRow& row, const std::vector<engine::FieldInfo>& fields,
                             const std::string& recordType) {
    std::string text = "{";
    std::vector<size_t> cellEnds;  // end offset in `text` of each cell's part
    for (size_t i = 0; i < row.cells.size(); ++i) {
        const std::string& cell = row.cells[i];
        const int column = static_cast<int>(i) + 1;
        // An extra tab at the end of a full row is enough to get here, because it adds an empty
        // cell.
        if (i >= fields.size()) {
            throw TableImportError(recordType, row.line, column, "",
                                   "more cells than fields: the row has " + std::to_string(row.cells.size()) +
                                       " cells, " + recordType + " has " + std::to_string(fields.size()) +
                                       " fields");
        }
        const engine::FieldInfo& field = fields[i];
        if (i > 0) text += ",";
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "\"" + string.
        text += '"';
        text += field.name;
        text += "\":";
        if (field.textLike) {
            // The cell goes in unescaped, so a quotation mark would close the string early and the
            // rest would be read as JSON.
            if (cell.find('"') != std::string::npos) {
                throw TableImportError(recordType, row.line, column, std::string(field.name),
                                       "a quotation mark in a text cell: " + Quoted(cell));
            }
            // An odd run of backslashes at the end escapes the closing quotation mark, and the JSON
            // reader would then fail at a later cell: name this one.
            size_t lastKept = cell.find_last_not_of('\\');
            // Counts the backslashes at the end; a cell made only of backslashes counts whole. Two
            // form an escaped pair and pass, while one or three leave the closing mark escaped.
            size_t trailing = cell.size() - (lastKept == std::string::npos ? 0 : lastKept + 1);
            if (trailing % 2 == 1) {
                throw TableImportError(recordType, row.line, column, std::string(field.name),
                                       "a backslash at the end of a text cell escapes its closing quotation "
                                       "mark: " +
                                           Quoted(cell));
            }
            text += '"';
            text += cell;
            text += '"';
        } else if (field.kind == engine::FieldKind::Optional && cell.empty()) {
            // Only a truly empty cell means null. A text-like field takes the branch above, where
            // an empty cell becomes an empty string.
            text += "null";
        } else {
            std::string problem = BareCellProblem(field, cell);
            if (!problem.empty()) {
                throw TableImportError(recordType, row.line, column, std::string(field.name),
                                       problem + ": " + Quoted(cell));
            }
            text += cell;
        }
        // Taken after the closing quotation mark, so the comma that follows belongs to the next
        // cell.
        cellEnds.push_back(text.size());
    }
    text += "}";
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        // Name the cell holding the failing byte (a bad escape or control character in text).
        size_t column = 0;
        while (column + 1 < cellEnds.size() && error.byte > cellEnds[column]) ++column;
        // The byte position counts from 1, so a byte equal to a cell's end offset is still inside
        // that cell. For {"a":"x" the end is 8: byte 8 names column 1, byte 9 the next. A failure
        // behind the last cell stays with the last cell.
        std::string field = column < fields.size() ? std::string(fields[column].name) : std::string();
        throw TableImportError(
            recordType, row.line, static_cast<int>(column) + 1, field,
            "not valid JSON text" +
                (column < row.cells.size() ? " " + Quoted(row.cells[column]) : std::string()) + " (" +
                error.what() + ")");
    }
}

}  // namespace Varnexa
