#pragma once
// The non-generic base of every configuration table, and the parts of the text import that do
// not depend on the record type: splitting the text into rows and cells, and turning a row into
// its JSON object by column position.
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/input_error.hpp"
#include "engine/core/reflect.hpp"

namespace Varnexa {

// A stored data asset with no fields; lets an authoring tool import any table without knowing its
// record type.
class ZoDataTableCreate {
public:
    virtual ~ZoDataTableCreate() = default;
    // Replaces the table's records from tab-separated text. Does nothing in this base.
    virtual void ImportData(std::string_view textData) { (void)textData; }

    static constexpr auto Fields() { return std::tuple{}; }
};

// One row of table text: its 1-based line in the text and its cells.
struct TableRow {
    int line = 0;
    std::vector<std::string> cells;
};

// Splits table text: lines at every line feed, skipping empty lines (a line holding only carriage
// returns counts as empty), cells at every tab (empty cells kept), every carriage return (and
// line feed followed by a space) removed from the cells. Logs each row's cell count as a bare
// number. The first row is the header.
std::vector<TableRow> SplitTableText(std::string_view text);

// An import that stopped at a row. Line and column are 1-based; field is empty when the cell has
// no field (more cells than fields).
class TableImportError : public engine::InputError {
public:
    TableImportError(std::string recordType, int line, int column, std::string field, std::string reason);
    int Line() const { return line_; }
    int Column() const { return column_; }
    const std::string& FieldName() const { return field_; }
    const std::string& Reason() const { return reason_; }

private:
    int line_;
    int column_;
    std::string field_;
    std::string reason_;
};

// The JSON object of one data row: cell i goes to the i-th field, text-like fields (text, asset
// references) quoted as they are, every other cell inserted bare, so JSON escapes in a text cell
// are decoded and number and true/false cells read as JSON. Throws TableImportError naming the
// cell for more cells than fields, a quotation mark in a text cell or a backslash ending one (it
// would escape the closing mark), a cell that is not a value of its field's type, or text that is
// not JSON.
nlohmann::json ParseTableRow(const TableRow& row, const std::vector<engine::FieldInfo>& fields,
                             const std::string& recordType);

}  // namespace Varnexa
