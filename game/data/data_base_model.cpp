#include "game/data/data_base_model.hpp"

#include <array>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/reflect_json.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/data/data_path.hpp"
#include "game/data/data_trigger.hpp"
#include "game/data/refused_writes.hpp"

namespace Varnexa {

namespace {

template <typename M>
struct IsOptional : std::false_type {};
template <typename X>
struct IsOptional<std::optional<X>> : std::true_type {};
template <typename M>
struct IsList : std::false_type {};
template <typename X>
struct IsList<std::vector<X>> : std::true_type {};

// The segments of a path, held in place: reads happen on every shot (the effect, flash and
// vibration settings), so splitting must not allocate. Paths of the tree are a few levels deep.
class PathSegments {
public:
    static constexpr size_t kMaxDepth = 8;

    // Splits on "/", keeping empty segments (they name no field, so they fail at resolution).
    explicit PathSegments(std::string_view path) {
        size_t start = 0;
        while (true) {
            size_t slash = path.find('/', start);
            if (count_ == kMaxDepth) {
                throw engine::FieldError("AppData", std::string(path), "is deeper than the data tree");
            }
            if (slash == std::string_view::npos) {
                parts_[count_++] = path.substr(start);
                return;
            }
            parts_[count_++] = path.substr(start, slash - start);
            start = slash + 1;
        }
    }
    size_t size() const { return count_; }
    std::string_view operator[](size_t i) const { return parts_[i]; }
    std::string_view back() const { return parts_[count_ - 1]; }

private:
    std::array<std::string_view, kMaxDepth> parts_{};
    size_t count_ = 0;
};

// Walks `segments` from `record` (a reflected record, const or not) down to the last segment's
// field and calls leaf(handle, record) there. On the way back up, when `changes` is given, sets
// changes[i] to a copy of the record reached through segment i (taken after the leaf ran).
template <typename Rec, typename Leaf>
void Walk(Rec& record, const PathSegments& segments, size_t i, std::string_view path, Leaf& leaf,
          std::vector<std::any>* changes) {
    using T = std::remove_const_t<Rec>;
    auto handle = engine::FindField<T>(segments[i]);
    if (!handle) {
        throw engine::FieldError(
            "AppData", std::string(path),
            engine::SimpleTypeName<T>() + " has no field named \"" + std::string(segments[i]) + "\"");
    }
    if (i + 1 == segments.size()) {
        leaf(*handle, record);
        return;
    }
    handle->Visit(record, [&](auto& member) {
        using M = std::decay_t<decltype(member)>;
        if constexpr (engine::Reflected<M>) {
            Walk(member, segments, i + 1, path, leaf, changes);
            if (changes) (*changes)[i] = std::any(member);
        } else if constexpr (IsOptional<M>::value) {
            if constexpr (engine::Reflected<typename M::value_type>) {
                if (!member) {
                    throw engine::FieldError("AppData", std::string(path),
                                             "\"" + std::string(segments[i]) + "\" holds no record");
                }
                Walk(*member, segments, i + 1, path, leaf, changes);
                if (changes) (*changes)[i] = std::any(*member);
            } else {
                throw engine::FieldError("AppData", std::string(path),
                                         "\"" + std::string(segments[i]) + "\" is not a record");
            }
        } else {
            throw engine::FieldError("AppData", std::string(path),
                                     "\"" + std::string(segments[i]) + "\" is not a record");
        }
    });
}

// A field's value in its own type: an optional's content, or a plainly constructed value (""
// for text) when it holds nothing; an empty any for an empty optional when `emptyAsNothing`.
template <typename M>
std::any ValueOf(const M& member, bool emptyAsNothing) {
    if constexpr (IsOptional<M>::value) {
        if (member) return std::any(*member);
        if (emptyAsNothing) return std::any();
        return std::any(typename M::value_type{});
    } else {
        return std::any(member);
    }
}

std::string DocumentOf(const AppData& data) {
    // Replacing bad UTF-8 instead of throwing: a save must not fail over one odd lock key.
    return engine::ToJson(data).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::any DataBaseModel::ReadAny(std::string_view path, std::string& typeLabel) const {
    if (!appData_) throw engine::FieldError("AppData", std::string(path), "the data tree is not loaded");
    PathSegments segments(path);
    std::any result;
    auto leaf = [&](auto handle, const auto& record) {
        typeLabel = handle.Info().typeLabel;
        handle.Visit(record, [&](const auto& member) { result = ValueOf(member, false); });
    };
    Walk(*appData_, segments, 0, path, leaf, nullptr);
    return result;
}

void DataBaseModel::UpdateData(std::string_view path, const std::any& dataNew, const Action& callBack) {
    if (!appData_) throw engine::FieldError("AppData", std::string(path), "the data tree is not loaded");
    PathSegments segments(path);
    std::vector<std::any> changes(segments.size());
    auto leaf = [&](auto handle, auto& record) {
        handle.SetAny(record, dataNew);
        handle.Visit(record, [&](const auto& member) { changes.back() = ValueOf(member, true); });
    };
    Walk(*appData_, segments, 0, path, leaf, &changes);
    if (callBack) callBack();
    // Prefixes shortest first: the record's listeners hear of the change before the field's.
    for (size_t i = 0; i < segments.size(); ++i) {
        size_t length = static_cast<size_t>(segments[i].data() + segments[i].size() - path.data());
        DataTrigger::TriggerEventData(changes[i], path.substr(0, length));
    }
    Save(path);
}

void DataBaseModel::SaveData() {
    Save({});
}

void DataBaseModel::Save(std::string_view written) {
    if (!appData_) return;
    if (engine::Prefs::SetString(DataPath::DataKey, DocumentOf(*appData_))) return;
    std::string what = DataPath::DataKey;
    if (!written.empty()) what += "/" + std::string(written);
    RefusedWrites::Report(false, what);
}

std::string DataBaseModel::Document() const {
    return appData_ ? DocumentOf(*appData_) : std::string();
}

namespace {

// What a tolerant read left out of the stored document, by path ("activeGun/2").
struct Damage {
    std::vector<std::string> emptied;  // members of the wrong type, read as plainly constructed
    std::vector<std::string> dropped;  // list items of the wrong type, left out of their list
    bool Any() const { return !emptied.empty() || !dropped.empty(); }
};

// Reads the array `json` into `list` item by item, leaving out the items of the wrong type: one
// odd lock key must not cost the player every other unlocked weapon.
template <typename L>
void ReadListTolerant(const nlohmann::ordered_json& json, L& list, const std::string& path, Damage& damage) {
    list.clear();
    list.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
        std::string itemPath = path + "/" + std::to_string(i);
        typename L::value_type item{};
        try {
            engine::ValueFromJson(json[i], item, "AppData", itemPath);
            list.push_back(std::move(item));
        } catch (const std::exception&) {
            damage.dropped.push_back(itemPath);
        }
    }
}

// Reads `json` into `record` member by member: a member of the wrong type keeps its plainly
// constructed value and a list item of the wrong type is left out, each named in `damage`, so one
// odd value never costs the rest of the player's data (the unlocked weapons, the histogram).
template <typename T>
void ReadTolerant(const nlohmann::ordered_json& json, T& record, const std::string& prefix, Damage& damage) {
    engine::ForEachField(record, [&](std::string_view name, auto& member) {
        auto it = json.find(std::string(name));
        if (it == json.end()) return;
        using M = std::decay_t<decltype(member)>;
        std::string path = prefix + std::string(name);
        if constexpr (engine::Reflected<M>) {
            if (it->is_object()) return ReadTolerant(*it, member, path + "/", damage);
        } else if constexpr (IsList<M>::value) {
            if (it->is_array()) return ReadListTolerant(*it, member, path, damage);
        } else if constexpr (IsOptional<M>::value) {
            using V = typename M::value_type;
            if constexpr (engine::Reflected<V>) {
                if (it->is_object()) {
                    member.emplace();
                    return ReadTolerant(*it, *member, path + "/", damage);
                }
            } else if constexpr (IsList<V>::value) {
                if (it->is_array()) {
                    member.emplace();
                    return ReadListTolerant(*it, *member, path, damage);
                }
            }
        }
        try {
            engine::FieldFromJson(*engine::FindField<T>(name), record, *it);
        } catch (const std::exception&) {
            member = M{};
            damage.emptied.push_back(path);
        }
    });
}

std::string Quoted(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) text += (text.empty() ? "\"" : ", \"") + path + "\"";
    return text;
}

}  // namespace

bool DataBaseModel::LoadData() {
    if (!engine::Prefs::HasKey(DataPath::DataKey)) return false;
    std::string text = engine::Prefs::GetString(DataPath::DataKey);
    std::string problem;
    try {
        nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
        if (json.is_object()) {
            AppData data{};
            Damage damage;
            ReadTolerant(json, data, "", damage);
            appData_ = std::move(data);
            if (damage.Any()) {
                // The next save writes the tree without what was left out; the text as it was
                // stays aside, as for a document that could not be read at all.
                RefusedWrites::Report(engine::Prefs::SetString(DataPath::UnreadableKey, text),
                                      DataPath::UnreadableKey);
                std::string kept =
                    "; kept the stored text as \"" + std::string(DataPath::UnreadableKey) + "\"";
                if (!damage.emptied.empty()) {
                    engine::Log::Warning("The stored data \"DataPlayer\" had a value of the wrong type at " +
                                         Quoted(damage.emptied) + "; it reads as empty" + kept);
                }
                if (!damage.dropped.empty()) {
                    engine::Log::Warning(
                        "The stored data \"DataPlayer\" had a list item of the wrong type at " +
                        Quoted(damage.dropped) + "; left it out and kept the rest" + kept);
                }
            }
            return true;
        }
        problem = "it is not a JSON object";
    } catch (const std::exception& e) {
        problem = std::string("it is not JSON (") + e.what() + ")";
    }
    // The text is replaced by a new tree; keep it aside under a name that says so rather than lose it.
    if (!text.empty()) {
        RefusedWrites::Report(engine::Prefs::SetString(DataPath::UnreadableKey, text),
                              DataPath::UnreadableKey);
    }
    engine::Log::Warning("The stored data \"DataPlayer\" could not be read: " + problem + "; kept it as \"" +
                         std::string(DataPath::UnreadableKey) + "\" and started from new data");
    return false;
}

void DataBaseModel::CreateData(const Action& callBack) {
    if (LoadData()) {
        if (!appData_->appSetting) {
            // Nothing says how to mend this: without the record every path through "appSetting" would
            // fail for the rest of the app's life. The settings of a new tree come back; the
            // unlocked weapons and the histogram stay.
            appData_->appSetting = AppSetting::Defaults();
            engine::Log::Warning(
                "The stored data \"DataPlayer\" had no appSetting record; restored the default settings");
            SaveData();
        }
        if (callBack) callBack();
        return;
    }
    appData_ = AppData::Defaults();
    SaveData();
    if (callBack) callBack();
}

}  // namespace Varnexa
