/*
 * Puts a light object at one of a gun's three mounting points and switches it on, and gives those
 * points their fixed names.
 */
#include "game/view/accessory_light.hpp"

namespace Varnexa {

void AccessoryLight::OnInitLight(LightAccessoryPosition _pos, engine::GameObject& _light) {
    engine::GameObject* point = nullptr;
    switch (_pos) {
        case LightAccessoryPosition::Top:
            point = _posLightTop.Get();
            break;
        case LightAccessoryPosition::Middle:
            point = _posLightMiddle.Get();
            break;
        case LightAccessoryPosition::Bot:
            point = _posLightBot.Get();
            break;
    }
    // Moving comes before activation, so the light never becomes active at its old place. With the
    // chosen point unset it stays put but is still switched on.
    if (point) _light.SetPosition(point->position());
    _light.SetActive(true);
}

void AccessoryLight::Reset() {
    if (engine::GameObject* top = _posLightTop.Get()) top->SetName("TopPointGunLight");
    if (engine::GameObject* middle = _posLightMiddle.Get()) middle->SetName("MiddlePointGunLight");
    if (engine::GameObject* bot = _posLightBot.Get()) bot->SetName("BotPointGunLight");
}

}  // namespace Varnexa
