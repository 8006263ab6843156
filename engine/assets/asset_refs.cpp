/*
 * Answers questions about a picture path by splitting it at its first '#' and examining the file
 * part through AssetStore. SVG files are searched as plain text: HasLayer looks for an id, while
 * NaturalSize cuts out the root tag and has NumberAttribute read its numbers. Nothing is cached
 * here, so both read the file again on each call that gets past their early checks.
 */
#include "engine/assets/asset_refs.hpp"

#include <cstdlib>
#include <string_view>

#include "engine/assets/asset_store.hpp"
#include "engine/core/templates.hpp"

namespace engine {

bool PictureRef::Exists() const {
    // The none test comes first because an empty path resolves to the asset root itself, which
    // would count as existing. The layer id is not checked.
    return !IsNone() && AssetStore::Exists(std::string(File()));
}

namespace {
// The number in `attribute="..."` inside `tag`, when it is a plain number or ends in "px".
std::optional<float> NumberAttribute(std::string_view tag, std::string_view attribute) {
    // A hit inside a longer name is passed over: in `stroke-width="2" width="64px"` the first
    // "width" follows '-', so the search goes on and the result is 64.
    for (size_t at = tag.find(attribute); at != std::string_view::npos; at = tag.find(attribute, at + 1)) {
        // A whole attribute name: preceded by white space and followed by '='.
        bool starts = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t');
        size_t eq = at + attribute.size();
        if (!starts || eq + 1 >= tag.size() || tag[eq] != '=' || (tag[eq + 1] != '"' && tag[eq + 1] != '\''))
            continue;
        size_t end = tag.find(tag[eq + 1], eq + 2);
        if (end == std::string_view::npos) return std::nullopt;
        std::string value(tag.substr(eq + 2, end - eq - 2));
        if (value.size() > 2 && value.ends_with("px")) value.resize(value.size() - 2);
        char* rest = nullptr;
        float number = std::strtof(value.c_str(), &rest);
        // strtof must consume the whole value, so "100%" gives none. The negated comparison turns
        // away NaN as well as zero and negative numbers.
        if (value.empty() || *rest != '\0' || !(number > 0)) return std::nullopt;
        return number;
    }
    return std::nullopt;
}
}  // namespace

std::string_view PictureRef::File() const {
    return std::string_view(path_).substr(0, path_.find('#'));
}

std::string_view PictureRef::Layer() const {
    size_t hash = path_.find('#');
    return hash == std::string::npos ? std::string_view() : std::string_view(path_).substr(hash + 1);
}

PictureRef PictureRef::WithLayer(std::string_view id) const {
    std::string path(File());
    // A layer already in the path is replaced: "a.svg#slide" with "mag" becomes "a.svg#mag", and
    // with "" just "a.svg".
    if (!id.empty()) path.append("#").append(id);
    return PictureRef(std::move(path));
}

bool PictureRef::HasLayer(std::string_view id) const {
    const std::string file(File());
    // Exists goes first because ReadText would log an error for a missing file.
    if (id.empty() || !file.ends_with(".svg") || !AssetStore::Exists(file)) return false;
    std::optional<std::string> text = AssetStore::ReadText(file);
    return text && text->find("id=\"" + std::string(id) + "\"") != std::string::npos;
}

std::optional<Vector2> PictureRef::NaturalSize() const {
    const std::string file(File());
    if (IsNone() || !file.ends_with(".svg") || !AssetStore::Exists(file)) return std::nullopt;
    std::optional<std::string> text = AssetStore::ReadText(file);
    if (!text) return std::nullopt;
    size_t open = text->find("<svg");
    size_t close = open == std::string::npos ? std::string::npos : text->find('>', open);
    if (close == std::string::npos) return std::nullopt;
    std::string_view tag = std::string_view(*text).substr(open, close - open);
    std::optional<float> width = NumberAttribute(tag, "width"), height = NumberAttribute(tag, "height");
    if (!width || !height) return std::nullopt;
    return Vector2{*width, *height};
}

bool TemplateRef::Exists() const {
    return !IsNone() && Templates::Has(path_);
}

}  // namespace engine
