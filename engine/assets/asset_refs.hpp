#pragma once
// References from a record to other assets, by path under the asset root. An empty path is none.
// Both are reflected field types (see engine/core/reflect.hpp) stored as a JSON string.
#include <compare>
#include <optional>
#include <string>
#include <utility>

#include "engine/math/vector.hpp"

namespace engine {

// A picture asset ("Sprites/Weapons/viper9.svg"): a file under the asset root.
class PictureRef {
public:
    using IsAssetReference = void;
    PictureRef() = default;
    explicit PictureRef(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    bool IsNone() const { return path_.empty(); }
    // "Sprites/Weapons/viper9.svg#slide" names one layer of a picture: the element with that id,
    // drawn where it sits in the whole picture (same size, same place). File() is the picture's
    // file, Layer() the id ("" for the whole picture).
    std::string_view File() const;
    std::string_view Layer() const;
    // The same picture's layer `id` ("" for the whole picture).
    PictureRef WithLayer(std::string_view id) const;
    // True when the picture's file is an SVG holding an element with id `id`.
    bool HasLayer(std::string_view id) const;
    // True when the path names an existing file under the current asset root (false for none).
    bool Exists() const;
    // The picture's own size in pixels, read from the width and height of an SVG's root element
    // (a plain number or "px"); none when the file is missing, is not SVG or gives no size. A
    // layer has the size of its whole picture.
    std::optional<Vector2> NaturalSize() const;

    auto operator<=>(const PictureRef&) const = default;

private:
    std::string path_;
};

// A template object registered in code by path ("Weapons/viper9"), see engine/core/templates.hpp.
class TemplateRef {
public:
    using IsAssetReference = void;
    TemplateRef() = default;
    explicit TemplateRef(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    bool IsNone() const { return path_.empty(); }
    // True when a template is registered at the path (false for none).
    bool Exists() const;

    auto operator<=>(const TemplateRef&) const = default;

private:
    std::string path_;
};

}  // namespace engine
