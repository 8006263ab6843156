#pragma once
// Whether the pointer is over the interface, so that a touch on a button does not also act on the
// play area behind it.
#include <vector>

#include "engine/ui/event_system.hpp"

namespace Varnexa {

class UIChecking {
public:
    // Index of the engine layer named "UI", looked up once, on first use (−1 if there is none).
    static int UILayer();

    // True when at least one interface element under the current pointer position (the current
    // touch on a touch screen) lies on the layer UILayer.
    static bool IsPointerOverUIElement();

private:
    // The interface elements under the current pointer position, front to back, as the event
    // system's hit test reports them. The list is reused from call to call (main thread only).
    static const std::vector<engine::RaycastResult>& GetEventSystemRaycastResults();
};

}  // namespace Varnexa
