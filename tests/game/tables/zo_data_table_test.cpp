/*
 * Exercises the generic record table with small row types made for the purpose. A row type lists
 * its fields, a table class picks the comparer in `AddKeySearch`, and the import turns each line
 * of tab-separated text into a row by cell position and then sorts the rows. Lookup by key goes
 * through the same comparer, so a key must have the type that the comparer expects. The tests look
 * at the resulting order and values, at lookups, and at what is thrown and what is left in the
 * table after a failure.
 */
#include "game/tables/zo_data_table.hpp"

#include <gtest/gtest.h>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/log.hpp"

namespace {

using Varnexa::ConfigCompare2Key;
using Varnexa::ConfigCompareKey;
using Varnexa::MakeConpare2keyObject;
using Varnexa::RecordCompareError;
using Varnexa::TableImportError;
using Varnexa::ZoDataTable;

// The text defaults are not empty, so a cell missing from the text can be told from one that was
// read.
struct Row {
    int32_t id = -1;
    std::string title = "untitled";
    std::string note = "none";
    bool flag = false;
    // The order here is the column order of the imported text: first cell to `id`, second to
    // `title`, and so on.
    static constexpr auto Fields() {
        return std::tuple{engine::Field("id", &Row::id), engine::Field("title", &Row::title),
                          engine::Field("note", &Row::note), engine::Field("flag", &Row::flag)};
    }
};

class RowTable : public ZoDataTable<Row> {
public:
    // The key's field name is a parameter so that a test can name a field that `Row` does not
    // have.
    explicit RowTable(std::string key = "id") : key_(std::move(key)) {}
    // The import reaches this by itself: most tests call `ImportData` without `OnEnable` and still
    // get sorted rows.
    void AddKeySearch() override { recordCompare = std::make_unique<ConfigCompareKey<Row>>(key_); }

private:
    std::string key_;
};

// Keeps the table's own order, so comparing the result checks both which rows are there and how
// they are sorted.
std::vector<int32_t> Ids(const RowTable& table) {
    std::vector<int32_t> ids;
    for (const Row& row : table.GetAllRecord()) ids.push_back(row.id);
    return ids;
}

TEST(ZoDataTable, SplitsTextIntoRecordsSortedByKey) {
    struct Case {
        const char* label;
        std::string text;
        std::vector<int32_t> ids;
    };
    // The first line is the header and gives no row. A line holding just a carriage return counts
    // as blank. Equal keys are all kept: 7, -2, 0, 7 becomes -2, 0, 7, 7.
    const Case cases[] = {
        {"header only", "id\ttitle\tnote\tflag", {}},
        {"header only with line feed", "id\ttitle\tnote\tflag\n", {}},
        {"final line feed adds no row", "id\ttitle\n5\ta\n2\tb\n", {2, 5}},
        {"no final line feed", "id\ttitle\n5\ta\n2\tb", {2, 5}},
        {"carriage-return line ends", "id\ttitle\tnote\tflag\r\n9\ta\tb\ttrue\r\n1\tc\td\tfalse\r\n", {1, 9}},
        {"blank lines skipped", "id\ttitle\n\n3\ta\n\r\n\n1\tb\n", {1, 3}},
        {"negative and unsorted", "id\n7\n-2\n0\n7\n", {-2, 0, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RowTable table;
        table.ImportData(c.text);
        EXPECT_EQ(Ids(table), c.ids);
        EXPECT_EQ(table.GetLenghtRecord(), static_cast<int>(c.ids.size()));
    }
}

TEST(ZoDataTable, CellsAreBoundByPositionNotByHeader) {
    RowTable table;
    // The header's names are in another order than `Fields()`, yet "1" goes to `id`, "first" to
    // `title`, "second" to `note` and "true" to `flag`.
    table.ImportData("note\tflag\tid\ttitle\r\n1\tfirst\tsecond\ttrue\r\n2\tshort\n");
    ASSERT_EQ(table.GetLenghtRecord(), 2);
    const Row& full = table.GetAllRecord()[0];
    EXPECT_EQ(full.title, "first");
    EXPECT_EQ(full.note, "second");  // carriage return removed from the last cell too
    EXPECT_TRUE(full.flag);
    const Row& shortRow = table.GetAllRecord()[1];
    EXPECT_EQ(shortRow.title, "short");
    EXPECT_EQ(shortRow.note, "none");  // missing cells keep the defaults
    EXPECT_FALSE(shortRow.flag);

    RowTable swapped;  // reordering the data columns moves the values
    swapped.ImportData("id\ttitle\tnote\n1\tsecond\tfirst\n");
    EXPECT_EQ(swapped.GetAllRecord()[0].title, "second");
    EXPECT_EQ(swapped.GetAllRecord()[0].note, "first");
}

TEST(ZoDataTable, TextCellsKeepSpacesAndDecodeJsonEscapes) {
    RowTable table;
    // In this C++ literal `\\n` puts a backslash and the letter n in the cell. The import decodes
    // them to a line feed, as in a JSON string.
    table.ImportData("id\ttitle\tnote\n1\tline\\nbreak\t  spaced  \n");
    ASSERT_EQ(table.GetLenghtRecord(), 1);
    EXPECT_EQ(table.GetAllRecord()[0].title, "line\nbreak");
    EXPECT_EQ(table.GetAllRecord()[0].note, "  spaced  ");

    RowTable escaped;  // an escaped backslash may end a cell
    // The cell holds two backslashes, which decode to one. A single backslash at the end of a cell
    // is an import error, covered further down.
    escaped.ImportData("id\ttitle\tnote\n1\tdir\\\\\tn\n");
    ASSERT_EQ(escaped.GetLenghtRecord(), 1);
    EXPECT_EQ(escaped.GetAllRecord()[0].title, "dir\\");
    EXPECT_EQ(escaped.GetAllRecord()[0].note, "n");
}

TEST(ZoDataTable, LogsTheCellCountOfEveryRow) {
    engine::LogCapture log;
    RowTable table;
    // The counts are 2 for the header, 1 and 3 for the rows, and nothing for the blank line. Three
    // cells under a two-cell header are accepted, because the limit is the four fields of `Row`.
    table.ImportData("id\ttitle\n\n1\n2\ta\tb\n");
    std::vector<std::string> counts;
    for (const auto& line : log.Lines()) {
        if (line.level == engine::LogLevel::Info) counts.push_back(line.text);
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"2", "1", "3"}));
}

TEST(ZoDataTable, FindsRecordsByKeyAndNothingForAbsentKeys) {
    RowTable table;
    // Sets up the comparer, since no import has done so yet.
    table.OnEnable();
    EXPECT_EQ(table.GetRecordByKeySearch(1), nullptr);  // empty table

    table.ImportData("id\ttitle\n20\tt20\n4\tt4\n11\tt11\n1\tt1\n7\tt7\n");
    // Sorted, the ids are 1, 4, 7, 11, 20, so the lookups cover both ends and the middle.
    for (int32_t id : {1, 4, 7, 11, 20}) {
        const Row* row = table.GetRecordByKeySearch(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->title, "t" + std::to_string(id));
    }
    // Absent keys below the first, in the gaps and above the last: none may return a neighbouring
    // record.
    for (int32_t id : {0, 2, 5, 12, 21, -1}) EXPECT_EQ(table.GetRecordByKeySearch(id), nullptr) << id;
    // Id 4 exists, but text is not converted to a number: a key of the wrong type throws, where an
    // absent key gives null.
    EXPECT_THROW(table.GetRecordByKeySearch(std::string("4")), engine::FieldError);  // wrong key type
}

TEST(ZoDataTable, ImportErrorsNameLineColumnFieldAndKeepEarlierRecordsUnsorted) {
    struct Case {
        const char* label;
        std::string text;
        // Counted from 1, with the header and blank lines included, so that it matches the line in
        // the text.
        int line;
        // The cell's place in its row, counted from 1, not a character position. In the row 4, d,
        // n, false, extra the fault is in cell 5, one past the last field, and there is no field
        // to name.
        int column;
        std::string field;
        std::string reason;
    };
    const Case cases[] = {
        {"letter in a number", "id\ttitle\n3\tc\n1\ta\nx4\td\n", 4, 1, "id", "not a number"},
        {"empty number cell", "id\ttitle\n3\tc\n1\ta\n\td\n", 4, 1, "id", "not a number"},
        {"fraction in a number", "id\ttitle\n3\tc\n1\ta\n1.5\td\n", 4, 1, "id", "not a whole number"},
        {"quotation mark in text", "id\ttitle\n3\tc\n1\ta\n4\tsay \"hi\"\n", 4, 2, "title", "quotation mark"},
        {"bad escape in text", "id\ttitle\n3\tc\n1\ta\n4\tback\\q\n", 4, 2, "title", "not valid JSON"},
        {"not true or false", "id\ttitle\tnote\tflag\n3\tc\tn\ttrue\n1\ta\tn\tfalse\n4\td\tn\tyes\n", 4, 4,
         "flag", "not true or false"},
        {"more cells than fields", "id\ttitle\n3\tc\n1\ta\n4\td\tn\tfalse\textra\n", 4, 5, "",
         "more cells than fields"},
        {"line counts blank lines", "id\ttitle\n3\tc\n\n1\ta\nx\n", 5, 1, "id", "not a number"},
        // The cell's last backslash escapes its closing quotation mark: the fault is this cell's.
        {"backslash ending a text cell", "id\ttitle\tnote\n3\tc\tn\n1\ta\tn\n4\tback\\\tn\n", 4, 2, "title",
         "backslash"},
        {"backslash ending the last cell", "id\ttitle\n3\tc\n1\ta\n4\tback\\\n", 4, 2, "title", "backslash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RowTable table;
        table.ImportData("id\n99\n");  // replaced by the failing import
        try {
            table.ImportData(c.text);
            // Reached when the import does not throw, which is itself a failure.
            ADD_FAILURE() << "imported";
        } catch (const TableImportError& error) {
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Column(), c.column);
            EXPECT_EQ(error.FieldName(), c.field);
            std::string message = error.what();
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            EXPECT_NE(message.find("line " + std::to_string(c.line)), std::string::npos) << message;
            EXPECT_NE(message.find("column " + std::to_string(c.column)), std::string::npos) << message;
            EXPECT_NE(message.find(c.field), std::string::npos) << message;
        }
        // Every text has the rows 3 and 1 before the faulty one. They stay in text order because
        // the error ends the import before the sort, which would give 1, 3.
        EXPECT_EQ(Ids(table), (std::vector<int32_t>{3, 1}));
    }
}

TEST(ZoDataTable, ComparerOnAMissingFieldFailsAtFirstUseNamingTypeAndField) {
    RowTable table("ident");
    table.OnEnable();  // building the comparer is not a use
    try {
        // All three rows are read first. The sort then makes the first comparison, and that is
        // where the missing field is noticed.
        table.ImportData("id\n3\n1\n2\n");
        ADD_FAILURE() << "sorted";
    } catch (const RecordCompareError& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("Row"), std::string::npos) << message;
        EXPECT_NE(message.find("ident"), std::string::npos) << message;
    }
    EXPECT_EQ(Ids(table), (std::vector<int32_t>{3, 1, 2}));  // left in import order, none lost
    // The failed import does not disable the comparer: each later use throws again.
    EXPECT_THROW(table.GetRecordByKeySearch(1), RecordCompareError);
}

// A key that can be none: an asset reference with no path.
struct IconRow {
    int32_t n = 0;
    engine::PictureRef icon;
    static constexpr auto Fields() {
        return std::tuple{engine::Field("n", &IconRow::n), engine::Field("icon", &IconRow::icon)};
    }
};
class IconTable : public ZoDataTable<IconRow> {
public:
    // The key is an asset reference, ordered by its path.
    void AddKeySearch() override { recordCompare = std::make_unique<ConfigCompareKey<IconRow>>("icon"); }
};

TEST(ZoDataTable, NoneKeysSortFirstAndEqualEachOther) {
    IconTable table;
    // Row 2 has an empty icon cell and row 5 has none at all, and both end up with no path.
    table.ImportData("n\ticon\n1\tb.svg\n2\t\n3\tA.svg\n4\ta.svg\n5\n");
    std::vector<std::string> icons;
    for (const IconRow& row : table.GetAllRecord()) icons.push_back(row.icon.Path());
    EXPECT_EQ(icons, (std::vector<std::string>{"", "", "a.svg", "A.svg", "b.svg"}));
    const auto& rows = table.GetAllRecord();
    // The first two rows are the ones without a path. Compared directly, they are equal to each
    // other and come before a row with a path, whichever side they stand on.
    EXPECT_EQ(table.recordCompare->Compare(rows[0], rows[1]), 0);
    EXPECT_LT(table.recordCompare->Compare(rows[0], rows[2]), 0);
    EXPECT_GT(table.recordCompare->Compare(rows[2], rows[1]), 0);
    // A reference key is looked up by its path as text. Case counts: "A.svg" finds row 3, not row
    // 4 with "a.svg".
    const IconRow* found = table.GetRecordByKeySearch(std::string("A.svg"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->n, 3);
}

struct RankRow {
    std::string group;
    int32_t rank = 0;
    std::string name;
    // Filled from a JSON array in the cell, such as [1,2]. A list has no order of its own, which a
    // later test relies on.
    std::vector<int32_t> scores;
    static constexpr auto Fields() {
        return std::tuple{engine::Field("group", &RankRow::group), engine::Field("rank", &RankRow::rank),
                          engine::Field("name", &RankRow::name), engine::Field("scores", &RankRow::scores)};
    }
};
class RankTable : public ZoDataTable<RankRow> {
public:
    void AddKeySearch() override {
        // The type arguments follow the order of the field names, and a lookup key must be a pair
        // of the same two types.
        recordCompare = std::make_unique<ConfigCompare2Key<RankRow, std::string, int32_t>>("group", "rank");
    }
};

TEST(ZoDataTable, TwoKeyComparerOrdersByFirstThenSecond) {
    RankTable table;
    // The rows arrive as b1, a2, b0, a1. Sorting by group and then by rank gives a1, a2, b0, b1.
    table.ImportData(
        "group\trank\tname\tscores\nb\t1\tb1\t[1,2]\na\t2\ta2\t[]\nb\t0\tb0\t[]\na\t1\ta1\t[3]\n");
    std::vector<std::string> names;
    for (const RankRow& row : table.GetAllRecord()) names.push_back(row.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a1", "a2", "b0", "b1"}));
    EXPECT_EQ(table.GetAllRecord()[3].scores, (std::vector<int32_t>{1, 2}));

    using Key = MakeConpare2keyObject<std::string, int32_t>;
    const RankRow* found = table.GetRecordByKeySearch(Key{"b", 1});
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "b1");
    // Both parts must match: group "a" exists but has no rank 0, and group "c" does not exist at
    // all.
    EXPECT_EQ(table.GetRecordByKeySearch(Key{"a", 0}), nullptr);
    EXPECT_EQ(table.GetRecordByKeySearch(Key{"c", 1}), nullptr);
    EXPECT_THROW(table.GetRecordByKeySearch(std::string("b")), RecordCompareError);  // not a pair
}

TEST(ZoDataTable, FieldsWithoutNaturalOrderingCannotBeKeys) {
    // Naming a field that cannot be ordered is not yet an error. As with a missing field, the
    // comparison is what throws.
    ConfigCompareKey<RankRow> compare("scores");
    RankRow a;
    RankRow b;
    try {
        // Both rows have empty scores, so even equal values are refused: the field's type decides,
        // not its content.
        compare.Compare(a, b);
        ADD_FAILURE() << "compared";
    } catch (const RecordCompareError& error) {
        EXPECT_NE(std::string(error.what()).find("scores"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("RankRow"), std::string::npos);
    }
}

TEST(CompareText, OrdersLettersCaseInsensitivelyThenLowerFirst) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Case matters just when the letters are otherwise equal: "B" comes after "a", while "a" comes
    // before "A". Digits are compared one by one, not as numbers, so "item10" comes before "item9"
    // because 1 is less than 9.
    const Case cases[] = {
        {"apple", "Banana", -1}, {"a", "A", -1}, {"A", "a", 1}, {"abc", "abc", 0},
        {"ab", "abc", -1},       {"", "a", -1},  {"B", "a", 1}, {"item10", "item9", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        int result = Varnexa::CompareText(c.a, c.b);
        // Reduced to -1, 0 or 1, since the sign is what is tested, not the size of the result.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

}  // namespace
