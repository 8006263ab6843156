#pragma once
// The asset store: every asset is named by a path under one asset root, and read from there.
//
// Paths: "\" and "/" are the same separator; a leading separator names the root itself (so
// "/Config/x" is "Config/x"); "." segments and repeated separators are dropped; ".." steps back one
// segment, and a path that would step out of the root is refused (AssetPathError naming it).
//
// Data assets are JSON files holding one reflected object (engine/core/reflect.hpp); a data
// asset's path leaves out the ".json" ("Config/ConfigMiniGame" is Config/ConfigMiniGame.json).
// The file's "$type" member, when present, names the object's type and must match the type asked
// for. After loading, an object with an OnEnable() member has it called (tables build their keys).
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/input_error.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/reflect_json.hpp"
#include "engine/core/type_name.hpp"

namespace engine {

// An asset path that leaves the asset root.
class AssetPathError : public InputError {
public:
    using InputError::InputError;
};

class AssetStore {
public:
    // The folder every asset path of this run is resolved under: the one its setup names (default:
    // the working directory) until set.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    // The path in canonical form: "/" separators, no leading separator, no "." or empty
    // segments, ".." applied. "" for the root itself. Throws AssetPathError when it leaves the root.
    static std::string Normalize(std::string_view path);
    // The file system location of `path` under the root. Throws AssetPathError like Normalize.
    static std::filesystem::path Resolve(std::string_view path);

    // True when `path` names an existing file or folder under the root. A refused path logs an
    // error naming it and is false.
    static bool Exists(std::string_view path);
    // The whole content of the file at `path`; none, with an error logged naming the path and the
    // cause, when it is refused, missing or unreadable.
    static std::optional<std::string> ReadText(std::string_view path);

    // The data file of a data asset path: "Config/ConfigMiniGame" -> "Config/ConfigMiniGame.json".
    static std::string DataFilePath(std::string_view path);

    // Loads the data asset at `path` as a T. None, with one error logged naming the path and the
    // problem, when the file is missing, is not JSON, holds another type, or a field of it has
    // the wrong type.
    template <Reflected T>
    static std::unique_ptr<T> LoadData(std::string_view path);
};

// The stored form of a data asset: {"$type": T's name, then T's fields}.
template <Reflected T>
nlohmann::ordered_json DataAssetJson(const T& object) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["$type"] = SimpleTypeName<T>();
    nlohmann::ordered_json fields = ToJson(object);
    for (auto& [key, value] : fields.items()) json[key] = std::move(value);
    return json;
}

template <Reflected T>
std::unique_ptr<T> AssetStore::LoadData(std::string_view path) {
    auto fail = [&](const std::string& problem) {
        Log::Error("data asset \"" + std::string(path) + "\": " + problem);
        return std::unique_ptr<T>();
    };
    std::filesystem::path file;
    try {
        file = Resolve(DataFilePath(path));
    } catch (const AssetPathError& error) {
        return fail(error.what());
    }
    std::optional<std::string> text = ReadText(DataFilePath(path));
    if (!text) return std::unique_ptr<T>();  // ReadText logged why
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(*text);
    } catch (const nlohmann::json::exception& error) {
        return fail(file.string() + " is not valid JSON: " + error.what());
    }
    if (!json.is_object()) return fail(file.string() + " does not hold an object");
    auto type = json.find("$type");
    if (type != json.end() &&
        (!type->is_string() || type->template get<std::string>() != SimpleTypeName<T>())) {
        return fail("holds a " + type->dump() + ", not a " + SimpleTypeName<T>());
    }
    auto object = std::make_unique<T>();
    try {
        FromJsonInto(json, *object);
    } catch (const FieldError& error) {
        return fail(error.what());
    }
    if constexpr (requires(T & loaded) { loaded.OnEnable(); }) object->OnEnable();
    return object;
}

}  // namespace engine
