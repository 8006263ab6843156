#pragma once
// A configuration table: an ordered list of typed records, stored as a data asset, and the key
// comparer they are sorted and searched by.
//
// Import (authoring tools only): every data row of tab-separated text becomes one record, columns
// bound to T's fields by declaration position (the header row is skipped and never read), then the
// records are sorted by the key (unstable: equal keys end in no particular order). At run time the
// stored table is loaded (engine::AssetStore::LoadData), OnEnable builds the comparer, and
// GetRecordByKeySearch finds a record by binary search.
#include <algorithm>
#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/reflect.hpp"
#include "engine/core/reflect_json.hpp"
#include "engine/core/type_name.hpp"
#include "game/tables/record_compare.hpp"
#include "game/tables/zo_data_table_create.hpp"

namespace Varnexa {

template <engine::Reflected T>
requires std::is_class_v<T> && std::is_default_constructible_v<T>
class ZoDataTable : public ZoDataTableCreate {
public:
    // The table's key; rebuilt by OnEnable, never stored.
    std::unique_ptr<RecordCompare<T>> recordCompare;

    // The table's own records, in stored order (callers that change it must copy it first).
    const std::vector<T>& GetAllRecord() const { return records; }

    // Number of records.
    int GetLenghtRecord() const { return static_cast<int>(records.size()); }

    // A record whose key equals `key` (which must be a value the key field takes), by binary
    // search of the sorted records; null when there is none. With several equal keys, any one.
    // Throws std::logic_error when the table was never enabled (it has no key).
    const T* GetRecordByKeySearch(const std::any& key) const {
        const RecordCompare<T>& compare = Key();
        const T probe = compare.MakeKeySearch(key);
        size_t low = 0;
        size_t high = records.size();
        while (low < high) {
            size_t mid = low + (high - low) / 2;
            int order = compare.Compare(records[mid], probe);
            if (order == 0) return &records[mid];
            if (order < 0) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        return nullptr;
    }

    // Replaces every record from tab-separated text, then sorts them by the key. Throws
    // TableImportError naming line, column and field when a row cannot be read; the records read
    // before that row stay, unsorted. A key that cannot compare (RecordCompareError) also leaves
    // the records in import order.
    void ImportData(std::string_view textData) override {
        records.clear();
        const std::vector<engine::FieldInfo>& fields = engine::FieldsOf<T>();
        const std::string recordType = engine::SimpleTypeName<T>();
        std::vector<TableRow> rows = GetDataCSV(textData);
        for (size_t r = 1; r < rows.size(); ++r) {
            nlohmann::json object = ParseTableRow(rows[r], fields, recordType);
            try {
                records.push_back(engine::FromJson<T>(object));
            } catch (const engine::FieldError& error) {
                auto field = engine::FindField<T>(error.Path().substr(0, error.Path().find('/')));
                int column = field ? static_cast<int>(field->Index()) + 1 : 0;
                throw TableImportError(recordType, rows[r].line, column, error.Path(), error.Reason());
            }
        }
        if (!recordCompare) AddKeySearch();
        SortRecords();
    }

    // Sets recordCompare to the table's key.
    virtual void AddKeySearch() = 0;

    // Called when the table asset is loaded or enabled: builds the key.
    void OnEnable() { AddKeySearch(); }

    static constexpr auto Fields() { return std::tuple{engine::Field("records", &ZoDataTable::records)}; }

protected:
    std::vector<T> records;

private:
    const RecordCompare<T>& Key() const {
        if (!recordCompare) {
            throw std::logic_error(engine::SimpleTypeName<T>() + " table has no key: it was not enabled");
        }
        return *recordCompare;
    }

    // Sorts through an order of indices so a comparer that throws leaves the records untouched.
    void SortRecords() {
        const RecordCompare<T>& compare = Key();
        std::vector<size_t> order(records.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return compare.Compare(records[a], records[b]) < 0; });
        std::vector<T> sorted;
        sorted.reserve(records.size());
        for (size_t i : order) sorted.push_back(std::move(records[i]));
        records = std::move(sorted);
    }

    // The text splitter: rows of cleaned cells with their lines, the header first.
    static std::vector<TableRow> GetDataCSV(std::string_view textAsset) { return SplitTableText(textAsset); }
};

}  // namespace Varnexa
