#pragma once
// The stored data tree: the root record AppData, addressed by paths of field names
// joined with "/" ("appSetting/sound"), saved whole as one JSON document in the preferences store
// under "DataPlayer" after every write. DataAPIController is its only user.
//
// Paths are resolved on every call through the records' reflected fields (engine/core/reflect.hpp):
// each segment names a field of the current record, exactly and case-sensitively; every segment but
// the last must name a record. A segment that names no field, a record that is absent on the way,
// a read of another type than the field's and a write of a value the field cannot hold throw
// engine::FieldError naming the path.
//
// Values come out as copies (C++ value semantics, where the original design hands out the tree's
// own objects): a caller that changes a read record or list writes it back with UpdateData, as the
// design asks callers to do anyway, so listeners run and the tree is saved.
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/reflect.hpp"
#include "game/core/actions.hpp"
#include "game/data/app_data.hpp"

namespace Varnexa {

class DataBaseModel {
public:
    // The root record; null until CreateData has run.
    const AppData* appData() const { return appData_ ? &*appData_ : nullptr; }

    // Loads the stored document or, when there is none or it is not an AppData document, creates
    // the default tree and stores it over whatever was there. A document that parses but has no
    // settings record gets the settings of a new tree back, keeping its other members, and is
    // stored again (with a warning in the log). A member of the wrong type reads as plainly
    // constructed and a list item of the wrong type is left out of its list, the rest kept; either
    // is named in a warning and the stored text is kept aside under DataPath::UnreadableKey. Then
    // calls `callBack` if present; all of it before returning.
    void CreateData(const Action& callBack);

    // The value at `path` as T, which must be the field's own type (no conversion): bool, int32_t,
    // std::string, std::vector<std::string> or AppSetting. A text field holding nothing reads "";
    // another field holding nothing reads a new, plainly constructed value; nothing is stored.
    template <typename T>
    T ReadData(std::string_view path) const {
        std::string label;
        std::any value = ReadAny(path, label);
        if (T* held = std::any_cast<T>(&value)) return std::move(*held);
        throw engine::FieldError("AppData", std::string(path),
                                 "holds a " + label + ", read as " + engine::SimpleTypeName<T>());
    }
    // The value at `path` in the field's own type (an absent text, list or record as above);
    // `typeLabel` receives the field's type ("bool", "optional<string>").
    std::any ReadAny(std::string_view path, std::string& typeLabel) const;

    // Stores `dataNew` at `path` (reflect.hpp's rules of FieldHandle::SetAny: a number the field
    // holds exactly, text for text, the record or list type for a record or list, an empty any
    // for nothing), calls `callBack` if present, then for every prefix s0, s0/s1, ... of the path
    // calls DataTrigger::TriggerEventData with that prefix's value: the record at that level
    // (already holding the new value) and, for the whole path, the stored value in the field's own
    // type (an empty any for nothing). Then saves. An error from the callback or a listener
    // reaches the caller after the value is stored; the later listeners and the save are skipped.
    void UpdateData(std::string_view path, const std::any& dataNew, const Action& callBack = nullptr);

    // Puts the tree's document into the preferences store under "DataPlayer". Nothing before
    // CreateData (there is no tree to save, and an empty model must not overwrite stored data).
    // A save the store refuses changes nothing in the tree: RefusedWrites reports it, and play
    // goes on (the same for UpdateData's save, which names the path written).
    void SaveData();

    // The document of the tree: compact JSON, members in field order; "" before CreateData.
    std::string Document() const;

private:
    // Reads the stored document into the tree; true when it held an AppData record.
    bool LoadData();
    // SaveData, naming `written` (the path of the write that saves; empty for none) when refused.
    void Save(std::string_view written);

    std::optional<AppData> appData_;
};

}  // namespace Varnexa
