/*
 * Supplies text for reflection errors: readable names for field kinds, the composed FieldError
 * message and a label for the type held in a std::any.
 */
#include "engine/core/reflect.hpp"

namespace engine {

std::string_view FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "bool";
        case FieldKind::Int32:
            return "int32";
        case FieldKind::Int64:
            return "int64";
        case FieldKind::Float:
            return "float";
        case FieldKind::Double:
            return "double";
        case FieldKind::String:
            return "string";
        case FieldKind::Record:
            return "record";
        case FieldKind::AssetRef:
            return "asset reference";
        case FieldKind::Optional:
            return "optional";
        case FieldKind::List:
            return "list";
        case FieldKind::Map:
            return "map";
    }
    // Reached only by a value that matches no case above, such as one cast from an integer.
    return "unknown";
}

// The base is initialized first, so the message is built before the parameters are moved from;
// "Enemy", "hp" and "too big" give "Enemy field hp: too big".
FieldError::FieldError(std::string record, std::string path, std::string reason)
    : InputError(record + " field " + path + ": " + reason),
      record_(std::move(record)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

namespace reflect_detail {

std::string AnyTypeLabel(const std::any& value) {
    return value.has_value() ? SimpleTypeName(value.type()) : std::string("nothing");
}

}  // namespace reflect_detail

}  // namespace engine
