#include "game/screen/my_safe_area.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Varnexa {

void MySafeArea::Start() {
    canvasScaler = gameObject().world().FindObjectOfType<engine::CanvasScaler>();
    ApplyVerticalSafeArea();
}

void MySafeArea::ApplyVerticalSafeArea() {
    engine::CanvasScaler* scaler = canvasScaler.Get();
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!scaler || !rect) {
        engine::Log::Warning("MySafeArea on " + gameObject().Path() + ": " +
                             (!scaler ? "no canvas scaler in the loaded scenes" : "no RectTransform") +
                             ", safe area not applied");
        return;
    }
    // The safe area is reported in rendering pixels, so the bands are measured against the
    // rendering height: the display's own height differs from it once the rendering resolution
    // is capped, and would shrink the insets by the cap's ratio.
    engine::Rect safe = engine::Screen::safeArea();
    float h = static_cast<float>(engine::Screen::height());
    if (!(h > 0)) {
        engine::Log::Warning("MySafeArea on " + gameObject().Path() +
                             ": screen height is 0, safe area not applied");
        return;
    }
    float r = scaler->referenceResolution.y;
    bottomUnits = safe.y / h * r;
    topUnits = (h - (safe.y + safe.height)) / h * r;
    rect->SetOffsetMin({rect->offsetMin().x, bottomUnits});
    rect->SetOffsetMax({rect->offsetMax().x, -topUnits});
}

}  // namespace Varnexa
