#pragma once
// Key comparers of the configuration tables: the ordering a table is sorted by and searched with.
//
// Natural ordering of a key value: numbers numerically (NaN first), false before true, text by
// CompareText, asset references by their path like text. A key is none when it is an empty
// std::optional or an asset reference with no path; none keys sort before every other key and equal
// each other (plain strings and numbers are never none). Lists, maps and records have no natural
// ordering: comparing such a field is a RecordCompareError.
#include <any>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/reflect.hpp"
#include "engine/core/type_name.hpp"

namespace Varnexa {

// A comparer used on a field the record lacks or that cannot be ordered, or given a key of the
// wrong kind. The message names the record type and the field.
class RecordCompareError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Culture-like text ordering: letters compare case-insensitively first ("apple" < "Banana"), then
// lower case before upper case at the first difference, then by code unit. Returns <0, 0 or >0.
int CompareText(std::string_view a, std::string_view b);

// Abstract comparer of two records: negative, zero or positive.
template <typename T>
class RecordCompare {
public:
    virtual ~RecordCompare() = default;
    // The key ordering; always OnRecordCompare(x, y).
    int Compare(const T& x, const T& y) const { return OnRecordCompare(x, y); }
    // A new record carrying `key` in its key field(s), to search with.
    virtual T MakeKeySearch(const std::any& key) const = 0;
    // The key ordering of two records.
    virtual int OnRecordCompare(const T& x, const T& y) const = 0;
};

// The search key of a two-key table.
template <typename T1, typename T2>
struct MakeConpare2keyObject {
    T1 key_1{};
    T2 key_2{};
};

namespace compare_detail {

template <typename M>
constexpr bool HasNaturalOrder() {
    constexpr engine::FieldKind kind = engine::FieldTraits<M>::kKind;
    if constexpr (kind == engine::FieldKind::Optional) {
        return HasNaturalOrder<typename M::value_type>();
    } else {
        return kind != engine::FieldKind::List && kind != engine::FieldKind::Map &&
               kind != engine::FieldKind::Record;
    }
}

template <typename M>
bool IsNone(const M& value) {
    constexpr engine::FieldKind kind = engine::FieldTraits<M>::kKind;
    if constexpr (kind == engine::FieldKind::Optional) {
        return !value.has_value();
    } else if constexpr (kind == engine::FieldKind::AssetRef) {
        return value.IsNone();
    } else {
        return false;
    }
}

// Natural ordering of two values that are not none.
template <typename M>
int Natural(const M& a, const M& b) {
    constexpr engine::FieldKind kind = engine::FieldTraits<M>::kKind;
    if constexpr (kind == engine::FieldKind::Optional) {
        return Natural(*a, *b);
    } else if constexpr (kind == engine::FieldKind::String) {
        return CompareText(a, b);
    } else if constexpr (kind == engine::FieldKind::AssetRef) {
        return CompareText(a.Path(), b.Path());
    } else {
        if constexpr (std::is_floating_point_v<M>) {
            if (std::isnan(a) || std::isnan(b)) return std::isnan(a) ? (std::isnan(b) ? 0 : -1) : 1;
        }
        return a < b ? -1 : (b < a ? 1 : 0);
    }
}

// None first, then the natural ordering; throws when the field's type has none.
template <typename T, size_t I>
int CompareFieldAt(const T& x, const T& y) {
    constexpr auto fields = T::Fields();
    using M = typename std::tuple_element_t<I, decltype(fields)>::ValueType;
    if constexpr (!HasNaturalOrder<M>()) {
        throw RecordCompareError(
            engine::SimpleTypeName<T>() + " field \"" + std::string(std::get<I>(fields).name) +
            "\" of type " + engine::FieldTraits<M>::Label() + " has no natural ordering and cannot be a key");
    } else {
        const M& a = x.*(std::get<I>(fields).member);
        const M& b = y.*(std::get<I>(fields).member);
        const bool aNone = IsNone(a);
        const bool bNone = IsNone(b);
        if (aNone || bNone) return aNone && bNone ? 0 : (aNone ? -1 : 1);
        return Natural(a, b);
    }
}

template <typename T>
using FieldCompareFn = int (*)(const T&, const T&);

template <typename T, size_t... I>
constexpr auto MakeCompareTable(std::index_sequence<I...>) {
    return std::array<FieldCompareFn<T>, sizeof...(I)>{&CompareFieldAt<T, I>...};
}

// The comparison of one field by position, dispatched once instead of per call.
template <typename T>
FieldCompareFn<T> FieldComparer(size_t index) {
    static constexpr auto table =
        MakeCompareTable<T>(std::make_index_sequence<std::tuple_size_v<decltype(T::Fields())>>{});
    return table.at(index);
}

// The handle of `name` in T, or a RecordCompareError naming both.
template <typename T>
engine::FieldHandle<T> RequireField(const std::optional<engine::FieldHandle<T>>& handle,
                                    const std::string& name) {
    if (!handle) {
        throw RecordCompareError("key field \"" + name + "\" does not exist in record type " +
                                 engine::SimpleTypeName<T>());
    }
    return *handle;
}

}  // namespace compare_detail

// A table key on one field, found by name. A name the record lacks fails at first use.
template <engine::Reflected T>
requires std::is_default_constructible_v<T>
class ConfigCompareKey : public RecordCompare<T> {
public:
    explicit ConfigCompareKey(std::string fieldname)
        : fieldInfo(engine::FindField<T>(fieldname)), fieldName_(std::move(fieldname)) {}

    // A default record with `key` written into the key field; the key must be a value the field
    // takes (engine::FieldHandle::SetAny), else engine::FieldError.
    T MakeKeySearch(const std::any& key) const override {
        T probe{};
        compare_detail::RequireField(fieldInfo, fieldName_).SetAny(probe, key);
        return probe;
    }

    // None keys first and equal to each other, then the natural ordering of the key field.
    int OnRecordCompare(const T& x, const T& y) const override { return Comparer()(x, y); }

protected:
    std::optional<engine::FieldHandle<T>> fieldInfo;

private:
    compare_detail::FieldCompareFn<T> Comparer() const {
        if (!compare_)
            compare_ =
                compare_detail::FieldComparer<T>(compare_detail::RequireField(fieldInfo, fieldName_).Index());
        return compare_;
    }
    std::string fieldName_;
    mutable compare_detail::FieldCompareFn<T> compare_ = nullptr;
};

// A table key on two fields (primary, then secondary), found by name; T1 and T2 are their types.
template <engine::Reflected T, typename T1, typename T2>
requires std::is_default_constructible_v<T>
class ConfigCompare2Key : public RecordCompare<T> {
public:
    ConfigCompare2Key(std::string fieldName_1, std::string fieldName_2)
        : fieldInfo_1(engine::FindField<T>(fieldName_1)),
          fieldInfo_2(engine::FindField<T>(fieldName_2)),
          name1_(std::move(fieldName_1)),
          name2_(std::move(fieldName_2)) {}

    // `key` must hold a MakeConpare2keyObject<T1, T2> (else RecordCompareError); a default record
    // with key_1 and key_2 written into the two fields.
    T MakeKeySearch(const std::any& key) const override {
        using Key = MakeConpare2keyObject<T1, T2>;
        const Key* pair = std::any_cast<Key>(&key);
        if (pair == nullptr) {
            throw RecordCompareError(
                "the key of " + engine::SimpleTypeName<T>() + " must be a " + engine::SimpleTypeName<Key>() +
                ", not " + (key.has_value() ? engine::SimpleTypeName(key.type()) : std::string("nothing")));
        }
        T probe{};
        compare_detail::RequireField(fieldInfo_1, name1_).Set(probe, pair->key_1);
        compare_detail::RequireField(fieldInfo_2, name2_).Set(probe, pair->key_2);
        return probe;
    }

    // The first fields' ordering, then the second's; each puts none keys first.
    int OnRecordCompare(const T& x, const T& y) const override {
        if (!first_) {
            auto first =
                compare_detail::FieldComparer<T>(compare_detail::RequireField(fieldInfo_1, name1_).Index());
            second_ =
                compare_detail::FieldComparer<T>(compare_detail::RequireField(fieldInfo_2, name2_).Index());
            first_ = first;
        }
        int result = first_(x, y);
        return result != 0 ? result : second_(x, y);
    }

protected:
    std::optional<engine::FieldHandle<T>> fieldInfo_1;
    std::optional<engine::FieldHandle<T>> fieldInfo_2;

private:
    std::string name1_;
    std::string name2_;
    mutable compare_detail::FieldCompareFn<T> first_ = nullptr;
    mutable compare_detail::FieldCompareFn<T> second_ = nullptr;
};

}  // namespace Varnexa
