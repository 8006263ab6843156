#pragma once
// JSON conversion of reflected records (see reflect.hpp), through nlohmann-json.
//
// Writing: a record becomes an object whose members are its fields, in declaration order (use
// nlohmann::ordered_json, the default, to keep that order in the text); a nested record a nested
// object; an asset reference its path as a string ("" for none); an optional null when empty; a
// list an array; a map an object (integer keys written in decimal).
//
// Reading: FromJson<T>(json) creates a record with default values and sets every field whose name
// matches a member of the object; members with no matching field are ignored and fields with no
// member keep their defaults. A member of the wrong JSON type (or a number out of the field's range,
// a fraction for an integer) throws FieldError naming the record type and the field's path.
#include <charconv>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/reflect.hpp"

namespace engine {

namespace reflect_json_detail {

template <typename J>
std::string Describe(const J& json) {
    std::string text = json.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(json.type_name()) + " " + text;
}

template <typename J, typename M>
J WriteValue(const M& value) {
    constexpr FieldKind kind = FieldTraits<M>::kKind;
    if constexpr (kind == FieldKind::Record) {
        J object = J::object();
        ForEachField(value, [&](std::string_view name, const auto& member) {
            object[std::string(name)] = WriteValue<J>(member);
        });
        return object;
    } else if constexpr (kind == FieldKind::AssetRef) {
        return J(std::string(value.Path()));
    } else if constexpr (kind == FieldKind::Optional) {
        return value.has_value() ? WriteValue<J>(*value) : J(nullptr);
    } else if constexpr (kind == FieldKind::List) {
        J array = J::array();
        for (const auto& item : value) array.push_back(WriteValue<J>(item));
        return array;
    } else if constexpr (kind == FieldKind::Map) {
        J object = J::object();
        for (const auto& [key, item] : value) {
            if constexpr (std::is_same_v<std::decay_t<decltype(key)>, std::string>) {
                object[key] = WriteValue<J>(item);
            } else {
                object[std::to_string(key)] = WriteValue<J>(item);
            }
        }
        return object;
    } else {
        return J(value);
    }
}

template <typename J, Reflected T>
void ReadRecord(const J& json, T& record, const std::string& root, const std::string& prefix);

template <typename J, typename M>
void ReadValue(const J& json, M& out, const std::string& root, const std::string& path) {
    constexpr FieldKind kind = FieldTraits<M>::kKind;
    auto refuse = [&]() {
        throw FieldError(root, path, "expected " + FieldTraits<M>::Label() + ", got " + Describe(json));
    };
    if constexpr (kind == FieldKind::Bool) {
        if (!json.is_boolean()) refuse();
        out = json.template get<bool>();
    } else if constexpr (kind == FieldKind::Int32 || kind == FieldKind::Int64) {
        if (!json.is_number_integer()) refuse();
        if (json.is_number_unsigned()) {
            auto value = json.template get<uint64_t>();
            if (!std::in_range<M>(value)) refuse();
            out = static_cast<M>(value);
        } else {
            auto value = json.template get<int64_t>();
            if (!std::in_range<M>(value)) refuse();
            out = static_cast<M>(value);
        }
    } else if constexpr (kind == FieldKind::Float || kind == FieldKind::Double) {
        if (!json.is_number()) refuse();
        out = json.template get<M>();
    } else if constexpr (kind == FieldKind::String) {
        if (!json.is_string()) refuse();
        out = json.template get<std::string>();
    } else if constexpr (kind == FieldKind::AssetRef) {
        if (!json.is_string()) refuse();
        out = M(json.template get<std::string>());
    } else if constexpr (kind == FieldKind::Record) {
        if (!json.is_object()) refuse();
        ReadRecord(json, out, root, path);
    } else if constexpr (kind == FieldKind::Optional) {
        if (json.is_null()) {
            out.reset();
        } else {
            typename M::value_type inner{};
            ReadValue(json, inner, root, path);
            out = std::move(inner);
        }
    } else if constexpr (kind == FieldKind::List) {
        if (!json.is_array()) refuse();
        M items;
        items.reserve(json.size());
        for (size_t i = 0; i < json.size(); ++i) {
            typename M::value_type item{};
            ReadValue(json[i], item, root, path + "/" + std::to_string(i));
            items.push_back(std::move(item));
        }
        out = std::move(items);
    } else if constexpr (kind == FieldKind::Map) {
        if (!json.is_object()) refuse();
        using K = typename M::key_type;
        M entries;
        for (auto it = json.begin(); it != json.end(); ++it) {
            const std::string& text = it.key();
            std::string itemPath = path + "/" + text;
            K key{};
            if constexpr (std::is_same_v<K, std::string>) {
                key = text;
            } else {
                auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
                if (error != std::errc() || end != text.data() + text.size()) {
                    throw FieldError(root, itemPath, "map key \"" + text + "\" is not an integer");
                }
            }
            typename M::mapped_type item{};
            ReadValue(it.value(), item, root, itemPath);
            entries.insert_or_assign(std::move(key), std::move(item));
        }
        out = std::move(entries);
    }
}

template <typename J, Reflected T>
void ReadRecord(const J& json, T& record, const std::string& root, const std::string& prefix) {
    ForEachField(record, [&](std::string_view name, auto& member) {
        auto found = json.find(std::string(name));
        if (found == json.end()) return;
        std::string path = prefix.empty() ? std::string(name) : prefix + "/" + std::string(name);
        ReadValue(*found, member, root, path);
    });
}

}  // namespace reflect_json_detail

// The record as a JSON object, members in field order (with ordered_json).
template <Reflected T, typename J = nlohmann::ordered_json>
J ToJson(const T& record) {
    return reflect_json_detail::WriteValue<J>(record);
}

// Sets every field of `record` that `json` (an object) has a member for; other fields are left as
// they are. Throws FieldError when `json` is not an object or a member has the wrong type; fields
// read before the failing one keep their new values.
template <Reflected T, typename J>
void FromJsonInto(const J& json, T& record) {
    if (!json.is_object()) {
        throw FieldError(SimpleTypeName<T>(), "(record)",
                         "expected an object, got " + reflect_json_detail::Describe(json));
    }
    reflect_json_detail::ReadRecord(json, record, SimpleTypeName<T>(), "");
}

// A new record with default values, with every field set that `json` has a member for.
template <Reflected T, typename J>
T FromJson(const J& json) {
    T record{};
    FromJsonInto(json, record);
    return record;
}

// The value of one field as JSON.
template <Reflected T, typename J = nlohmann::ordered_json>
J FieldToJson(const FieldHandle<T>& field, const T& record) {
    J result;
    field.Visit(record, [&](const auto& member) { result = reflect_json_detail::WriteValue<J>(member); });
    return result;
}

// Reads one value of any field type (a list item, a map entry) from JSON; FieldError naming `path`
// under the record type `root` on a wrong type.
template <typename M, typename J>
void ValueFromJson(const J& json, M& out, const std::string& root, const std::string& path) {
    reflect_json_detail::ReadValue(json, out, root, path);
}

// Sets one field from JSON; FieldError (naming the field) on a wrong type.
template <Reflected T, typename J>
void FieldFromJson(const FieldHandle<T>& field, T& record, const J& json) {
    field.Visit(record, [&](auto& member) {
        reflect_json_detail::ReadValue(json, member, SimpleTypeName<T>(), std::string(field.Name()));
    });
}

}  // namespace engine
