/*
 * Maps layer names to indices and back through one fixed table of 32 entries.
 */
#include "engine/core/layer_mask.hpp"

#include <array>

namespace engine {

namespace {
constexpr std::array<std::string_view, 32> kNames = {"Default", "TransparentFX", "Ignore Raycast",
                                                     "",        "Water",         "UI"};
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed entries hold empty strings, so without this check an empty name would match index 3,
    // the first gap.
    if (name.empty()) return -1;
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= static_cast<int>(kNames.size())) return "";
    return kNames[static_cast<size_t>(layer)];
}

}  // namespace engine
