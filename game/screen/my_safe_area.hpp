#pragma once
// Keeps an interface panel clear of the screen's unsafe top and bottom bands (notch, rounded
// corners, system bars) by moving its rectangle's lower and upper edges inward.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/canvas.hpp"

namespace Varnexa {

// Goes on an object with a RectTransform. Acts once, when it starts; a later change of the safe
// area is followed only when ApplyVerticalSafeArea is called again.
class MySafeArea : public engine::Component {
public:
    // The first interface scaler in the loaded scenes, found at start; supplies the reference height.
    engine::Ref<engine::CanvasScaler> canvasScaler;
    // Last computed insets, in the scaler's reference units.
    float bottomUnits = 0;
    float topUnits = 0;

    // Recomputes the insets from the screen's safe area and applies them: the rectangle's lower
    // edge offset becomes bottomUnits and its upper edge offset −topUnits; horizontal offsets stay.
    // With no scaler, no RectTransform or a screen of zero height it logs a warning and changes
    // nothing.
    void ApplyVerticalSafeArea();

protected:
    void Start() override;
};

}  // namespace Varnexa
