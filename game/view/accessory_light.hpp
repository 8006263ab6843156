#pragma once
// The mounting points of a gun that takes light accessories, on its "AccessoryLight" child.
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "game/view/light_item.hpp"

namespace Varnexa {

class AccessoryLight : public engine::Component {
public:
    engine::Ref<engine::GameObject> _posLightTop;
    engine::Ref<engine::GameObject> _posLightMiddle;
    engine::Ref<engine::GameObject> _posLightBot;

    // Moves `_light` to the world position of the point `_pos` names (any other value leaves it
    // where it is), then activates it.
    void OnInitLight(LightAccessoryPosition _pos, engine::GameObject& _light);

    // Authoring step: names the three point objects "TopPointGunLight", "MiddlePointGunLight"
    // and "BotPointGunLight"; unset points are skipped.
    void Reset();
};

}  // namespace Varnexa
