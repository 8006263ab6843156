#pragma once
// Named object layers. The built-in ones follow the usual game-engine numbering, so content and
// code can name them: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
#include <string_view>

namespace engine {

class LayerMask {
public:
    // Index of the layer called `name`, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Name of layer `layer` (0-31), or "" for an unnamed or out-of-range layer.
    static std::string_view LayerToName(int layer);
};

}  // namespace engine
