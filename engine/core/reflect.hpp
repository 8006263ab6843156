#pragma once
// Reflection of plain records: a record lists its fields by name, type and declaration order, and
// code reads and writes them through field handles found by name or position.
//
// Declaring a record: a public static constexpr Fields() returning a tuple of Field(name, member),
// in declaration order. Members may be private (Fields() is a member, so it can name them):
//
//     struct AppSetting {
//         bool isSound = true;
//         int32_t rateNumber = 2;
//         static constexpr auto Fields() {
//             return std::tuple{engine::Field("isSound", &AppSetting::isSound),
//                               engine::Field("rateNumber", &AppSetting::rateNumber)};
//         }
//     };
//
// Field types (FieldKind): bool, int32_t, int64_t, float, double, std::string, a nested reflected
// record, an asset reference (a type satisfying AssetReference: a path, empty = none), and
// std::optional, std::vector, std::map<std::string | int32_t | int64_t, ...> of those. Any other
// member type fails to compile at the Fields() use.
//
// Using it:
//   FieldsOf<T>()               the fields' descriptions (FieldInfo), in declaration order
//   FindField<T>("name")        a FieldHandle<T>, absent when T has no field of that name
//   FieldAt<T>(i)               the handle of the i-th declared field
//   handle.Visit(record, fn)    calls fn(member&) with the member's real type
//   handle.Get<M>(record)       pointer to the member when its type is exactly M, else null
//   handle.Set(record, v)       assigns a value of a compatible type (FieldError otherwise)
//   handle.SetAny / GetAny      the same through std::any (for callers holding an "object")
//   ForEachField(record, fn)    calls fn(name, member&) for every field, in order
// JSON conversion (record <-> nlohmann JSON, field order kept) is in reflect_json.hpp.
#include <any>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/input_error.hpp"
#include "engine/core/type_name.hpp"

namespace engine {

// One declared field: its name and the member it reads. Built in a record's Fields().
template <typename Owner, typename M>
struct Field {
    using OwnerType = Owner;
    using ValueType = M;
    std::string_view name;
    M Owner::*member;
    constexpr Field(std::string_view fieldName, M Owner::*fieldMember)
        : name(fieldName), member(fieldMember) {}
};

// A record type that lists its fields.
template <typename T>
concept Reflected = std::is_class_v<T> && requires {
    T::Fields();
};

// A reference to another asset by path (PictureRef, TemplateRef): constructible from a path,
// reads back its path; an empty path means none. Stored as a JSON string.
template <typename R>
concept AssetReference = std::is_class_v<R> && requires(const R& ref, std::string path) {
    { ref.Path() } -> std::convertible_to<std::string_view>;
    { ref.IsNone() } -> std::convertible_to<bool>;
    R(std::move(path));
    typename R::IsAssetReference;
};

enum class FieldKind { Bool, Int32, Int64, Float, Double, String, Record, AssetRef, Optional, List, Map };

// "bool", "int32", ... "map".
std::string_view FieldKindName(FieldKind kind);

// A field could not be read, written or converted. Path is the field's path from the record that
// was converted, segments joined by "/" (list items and map entries by index or key).
class FieldError : public InputError {
public:
    FieldError(std::string record, std::string path, std::string reason);
    const std::string& Record() const { return record_; }
    const std::string& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string record_;
    std::string path_;
    std::string reason_;
};

// Compile-time description of a field type: its kind and a readable label ("list<PictureRef>").
template <typename M>
struct FieldTraits {
    static constexpr bool kSupported = false;
};
template <>
struct FieldTraits<bool> {
    static constexpr bool kSupported = true;
    static constexpr FieldKind kKind = FieldKind::Bool;
    static std::string Label() { return "bool"; }
};
template <>
struct FieldTraits<int32_t> {
    static constexpr bool kSupported = true;
    static constexpr FieldKind kKind = FieldKind::Int32;
    static std::string Label() { return "int32"; }
};
template <>
struct FieldTraits<int64_t> {
    static constexpr bool kSupported = true;
    static constexpr FieldKind kKind = FieldKind::Int64;
    static std::string Label() { return "int64"; }
};
template <>
struct FieldTraits<float> {
    static constexpr bool kSupported = true;
    static constexpr FieldKind kKind = FieldKind::Float;
    static std::string Label() { return "float"; }
};
template <>
struct FieldTraits<double> {
    static constexpr bool kSupported = true;
    static constexpr FieldKind kKind = FieldKind::Double;
    static std::string Label() { return "double"; }
};
template <>
struct FieldTraits<std::string> {
    static constexpr bool kSupported = true;
    static constexpr FieldKind kKind = FieldKind::String;
    static std::string Label() { return "string"; }
};
template <Reflected R>
struct FieldTraits<R> {
    static constexpr bool kSupported = true;
    static constexpr FieldKind kKind = FieldKind::Record;
    static std::string Label() { return SimpleTypeName<R>(); }
};
template <AssetReference R>
requires(!Reflected<R>) struct FieldTraits<R> {
    static constexpr bool kSupported = true;
    static constexpr FieldKind kKind = FieldKind::AssetRef;
    static std::string Label() { return SimpleTypeName<R>(); }
};
template <typename X>
struct FieldTraits<std::optional<X>> {
    static constexpr bool kSupported = FieldTraits<X>::kSupported;
    static constexpr FieldKind kKind = FieldKind::Optional;
    static std::string Label() { return "optional<" + FieldTraits<X>::Label() + ">"; }
};
template <typename X>
struct FieldTraits<std::vector<X>> {
    static constexpr bool kSupported = FieldTraits<X>::kSupported;
    static constexpr FieldKind kKind = FieldKind::List;
    static std::string Label() { return "list<" + FieldTraits<X>::Label() + ">"; }
};
template <typename K, typename X>
requires(std::is_same_v<K, std::string> || std::is_same_v<K, int32_t> ||
         std::is_same_v<K, int64_t>) struct FieldTraits<std::map<K, X>> {
    static constexpr bool kSupported = FieldTraits<X>::kSupported;
    static constexpr FieldKind kKind = FieldKind::Map;
    static std::string Label() {
        return "map<" + FieldTraits<K>::Label() + "," + FieldTraits<X>::Label() + ">";
    }
};

template <typename M>
concept FieldValue = FieldTraits<M>::kSupported;

// True when a field's JSON form is a string (text and asset references, also when optional).
template <typename M>
constexpr bool IsTextLike() {
    constexpr FieldKind kind = FieldTraits<M>::kKind;
    if constexpr (kind == FieldKind::Optional) {
        return IsTextLike<typename M::value_type>();
    } else {
        return kind == FieldKind::String || kind == FieldKind::AssetRef;
    }
}

// Description of one declared field.
struct FieldInfo {
    std::string_view name;
    size_t index = 0;  // declaration position, from 0
    FieldKind kind = FieldKind::Bool;
    bool textLike = false;  // its JSON form is a string
    std::string typeLabel;
};

namespace reflect_detail {

template <typename T>
constexpr auto FieldTuple() {
    return T::Fields();
}

template <typename T>
constexpr size_t FieldCount() {
    return std::tuple_size_v<decltype(T::Fields())>;
}

template <typename T, size_t I>
using FieldTypeAt = typename std::tuple_element_t<I, decltype(T::Fields())>::ValueType;

template <typename T, typename Rec, typename F, size_t... I>
bool VisitAt(Rec& record, size_t index, F& fn, std::index_sequence<I...>) {
    constexpr auto fields = FieldTuple<T>();
    return ((index == I ? (fn(record.*(std::get<I>(fields).member)), true) : false) || ...);
}

template <typename T>
std::vector<FieldInfo> MakeInfos() {
    std::vector<FieldInfo> infos;
    constexpr auto fields = FieldTuple<T>();
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    using M = typename std::decay_t<decltype(field)>::ValueType;
                    static_assert(FieldValue<M>, "this member type cannot be a reflected field");
                    static_assert(std::is_base_of_v<typename std::decay_t<decltype(field)>::OwnerType, T>,
                                  "Fields() must name members of the record or its bases");
                    infos.push_back(FieldInfo{field.name, infos.size(), FieldTraits<M>::kKind,
                                              IsTextLike<M>(), FieldTraits<M>::Label()});
                }(),
                ...);
        },
        fields);
    return infos;
}

template <typename V>
constexpr bool kIsStringish = std::is_convertible_v<const V&, std::string_view>;

// Assigns `value` to `target` when its type fits (same type; an arithmetic value that the target
// holds exactly; text for a string or asset reference; a fitting value or nullopt for an optional).
template <typename M, typename V>
bool Assign(M& target, V&& value) {
    using D = std::decay_t<V>;
    if constexpr (std::is_same_v<D, M>) {
        target = std::forward<V>(value);
        return true;
    } else if constexpr (std::is_arithmetic_v<M> && (std::is_same_v<M, bool> || std::is_same_v<D, bool>)) {
        return false;  // no number <-> bool conversion (an optional's content is checked below)
    } else if constexpr (std::is_arithmetic_v<M> && std::is_arithmetic_v<D>) {
        if constexpr (std::is_integral_v<M>) {
            if constexpr (std::is_floating_point_v<D>) {
                return false;
            } else {
                if (!std::in_range<M>(value)) return false;
                target = static_cast<M>(value);
                return true;
            }
        } else {
            target = static_cast<M>(value);
            return true;
        }
    } else if constexpr (std::is_same_v<M, std::string> && kIsStringish<D>) {
        target = std::string(std::string_view(value));
        return true;
    } else if constexpr (FieldTraits<M>::kKind == FieldKind::AssetRef && kIsStringish<D>) {
        target = M(std::string(std::string_view(value)));
        return true;
    } else if constexpr (FieldTraits<M>::kKind == FieldKind::Optional) {
        if constexpr (std::is_same_v<D, std::nullopt_t>) {
            target.reset();
            return true;
        } else {
            typename M::value_type inner{};
            if (!Assign(inner, std::forward<V>(value))) return false;
            target = std::move(inner);
            return true;
        }
    } else {
        return false;
    }
}

template <typename M, typename... Candidates>
bool AssignFromAnyOf(M& target, const std::any& value) {
    return ((value.type() == typeid(Candidates) && Assign(target, std::any_cast<const Candidates&>(value))) ||
            ...);
}

// Assigns the content of `value` to `target` (the rules of Assign for the usual scalar types).
template <typename M>
bool AssignAny(M& target, const std::any& value) {
    if (value.type() == typeid(M)) {
        target = std::any_cast<const M&>(value);
        return true;
    }
    if constexpr (std::is_same_v<M, bool>) {
        return false;
    } else if constexpr (std::is_arithmetic_v<M>) {
        return AssignFromAnyOf<M, signed char, short, int, long, long long, unsigned char, unsigned short,
                               unsigned, unsigned long, unsigned long long, float, double>(target, value);
    } else if constexpr (std::is_same_v<M, std::string> || FieldTraits<M>::kKind == FieldKind::AssetRef) {
        return AssignFromAnyOf<M, std::string, std::string_view, const char*, char*>(target, value);
    } else if constexpr (FieldTraits<M>::kKind == FieldKind::Optional) {
        if (!value.has_value()) {
            target.reset();
            return true;
        }
        typename M::value_type inner{};
        if (!AssignAny(inner, value)) return false;
        target = std::move(inner);
        return true;
    } else {
        return false;
    }
}

std::string AnyTypeLabel(const std::any& value);

}  // namespace reflect_detail

// The fields of T in declaration order (built once).
template <Reflected T>
const std::vector<FieldInfo>& FieldsOf() {
    static const std::vector<FieldInfo> infos = reflect_detail::MakeInfos<T>();
    return infos;
}

// Calls fn(name, member&) for every field of `record`, in declaration order.
template <Reflected T, typename F>
void ForEachField(T& record, F&& fn) {
    constexpr auto fields = T::Fields();
    std::apply([&](const auto&... field) { (fn(field.name, record.*(field.member)), ...); }, fields);
}
template <Reflected T, typename F>
void ForEachField(const T& record, F&& fn) {
    constexpr auto fields = T::Fields();
    std::apply([&](const auto&... field) { (fn(field.name, record.*(field.member)), ...); }, fields);
}

// A handle to one field of T. Cheap to copy; valid for the whole run.
template <Reflected T>
class FieldHandle {
public:
    const FieldInfo& Info() const { return FieldsOf<T>()[index_]; }
    std::string_view Name() const { return Info().name; }
    size_t Index() const { return index_; }
    FieldKind Kind() const { return Info().kind; }

    // Calls fn(member&) with the member of `record` this handle names, in its real type.
    template <typename F>
    void Visit(T& record, F&& fn) const {
        reflect_detail::VisitAt<T>(record, index_, fn,
                                   std::make_index_sequence<reflect_detail::FieldCount<T>()>{});
    }
    template <typename F>
    void Visit(const T& record, F&& fn) const {
        reflect_detail::VisitAt<T>(record, index_, fn,
                                   std::make_index_sequence<reflect_detail::FieldCount<T>()>{});
    }

    // The member when its type is exactly M; null otherwise.
    template <typename M>
    M* Get(T& record) const {
        M* result = nullptr;
        Visit(record, [&](auto& member) {
            if constexpr (std::is_same_v<std::decay_t<decltype(member)>, M>) result = &member;
        });
        return result;
    }
    template <typename M>
    const M* Get(const T& record) const {
        const M* result = nullptr;
        Visit(record, [&](const auto& member) {
            if constexpr (std::is_same_v<std::decay_t<decltype(member)>, M>) result = &member;
        });
        return result;
    }

    // Assigns `value` to the member. Accepted: the member's own type; for numbers, any number the
    // member holds exactly (no bool <-> number, no fraction into an integer); text for a string or
    // asset reference; for an optional, a value its content accepts or std::nullopt. Anything else
    // throws FieldError naming the field and both types.
    template <typename V>
    void Set(T& record, V&& value) const {
        bool done = false;
        Visit(record, [&](auto& member) { done = reflect_detail::Assign(member, std::forward<V>(value)); });
        if (!done) Refuse(SimpleTypeName<std::decay_t<V>>());
    }

    // Set through std::any (the same rules; an empty any resets an optional).
    void SetAny(T& record, const std::any& value) const {
        bool done = false;
        Visit(record, [&](auto& member) { done = reflect_detail::AssignAny(member, value); });
        if (!done) Refuse(reflect_detail::AnyTypeLabel(value));
    }

    // A copy of the member's value, in its own type.
    std::any GetAny(const T& record) const {
        std::any result;
        Visit(record, [&](const auto& member) { result = member; });
        return result;
    }

private:
    template <Reflected U>
    friend std::optional<FieldHandle<U>> FindField(std::string_view name);
    template <Reflected U>
    friend FieldHandle<U> FieldAt(size_t index);
    explicit FieldHandle(size_t index) : index_(index) {}

    [[noreturn]] void Refuse(const std::string& given) const {
        throw FieldError(
            SimpleTypeName<T>(), std::string(Name()),
            "a value of type " + given + " cannot be stored in a field of type " + Info().typeLabel);
    }

    size_t index_;
};

// The handle of T's field named exactly `name`; absent when T has none.
template <Reflected T>
std::optional<FieldHandle<T>> FindField(std::string_view name) {
    for (const FieldInfo& info : FieldsOf<T>()) {
        if (info.name == name) return FieldHandle<T>(info.index);
    }
    return std::nullopt;
}

// The handle of T's field at declaration position `index`; throws std::out_of_range past the end.
template <Reflected T>
FieldHandle<T> FieldAt(size_t index) {
    if (index >= FieldsOf<T>().size()) {
        throw std::out_of_range(SimpleTypeName<T>() + " has " + std::to_string(FieldsOf<T>().size()) +
                                " fields, none at position " + std::to_string(index));
    }
    return FieldHandle<T>(index);
}

}  // namespace engine
