#pragma once
// Which of a gun's three rails a light accessory mounts on.
#include <cstdint>

#include "engine/core/component.hpp"

namespace Varnexa {

enum class LightAccessoryPosition : int32_t {
    Top = 0,
    Middle = 1,
    Bot = 2,
};

// On each accessory template: the mounting point the accessory uses.
class LightItem : public engine::Component {
public:
    LightAccessoryPosition positionSpawn = LightAccessoryPosition::Top;
};

}  // namespace Varnexa
