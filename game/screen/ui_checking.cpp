/*
 * Answers the pointer query by running a new hit test on each call and scanning the hits for the
 * interface layer's index.
 */
#include "game/screen/ui_checking.hpp"

#include "engine/core/layer_mask.hpp"
#include "engine/input/input.hpp"

namespace Varnexa {

int UIChecking::UILayer() {
    static const int layer = engine::LayerMask::NameToLayer("UI");
    return layer;
}

bool UIChecking::IsPointerOverUIElement() {
    const int uiLayer = UILayer();
    for (const engine::RaycastResult& hit : GetEventSystemRaycastResults()) {
        if (hit.layer == uiLayer) return true;
    }
    return false;
}

const std::vector<engine::RaycastResult>& UIChecking::GetEventSystemRaycastResults() {
    // The returned reference is to this one list, so a later call can change what an earlier
    // caller still holds.
    static std::vector<engine::RaycastResult> results;
    engine::EventSystem::RaycastAll(engine::Input::mousePosition(), results);
    return results;
}

}  // namespace Varnexa
