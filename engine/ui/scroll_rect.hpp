#pragma once
// A scroll view: dragging moves a content rectangle inside a viewport, within the content's bounds.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "engine/ui/event_system.hpp"

namespace engine {

class RectTransform;

class ScrollRect : public Component, public IDragHandler {
public:
    enum class MovementType {
        Unrestricted,  // the content may be dragged anywhere
        Elastic,       // past its bounds the content follows the finger less and springs back
        Clamped,       // the content never leaves its bounds
    };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: this object's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the spring back takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the velocity left after one second
    // Canvas units the content moves for one notch of the mouse wheel over the viewport.
    float scrollSensitivity = 120;

    // Canvas units per second the content moves by itself (inertia), in its parent's space.
    Vector2 velocity() const { return velocity_; }
    // Vertical position: 0 shows the bottom of the content, 1 its top (1 when nothing to scroll).
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);

    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;

protected:
    void LateUpdate() override;

private:
    RectTransform* View() const;
    // How far (screen pixels) the content must move to sit within its bounds if placed at `shift`
    // pixels from where it is.
    Vector2 BoundsOffset(Vector2 shift) const;
    // Canvas units of the content's parent per screen pixel.
    Vector2 UnitsPerPixel() const;
    void SetContentPosition(Vector2 anchored);
    // The mouse wheel over the viewport: moves the content within its bounds. True when it did.
    bool Wheel();

    bool dragging_ = false;
    Vector2 dragStartPointer_;
    Vector2 dragStartContent_;
    Vector2 previousContent_;
    Vector2 velocity_;
    Vector2 springSpeed_;
};

}  // namespace engine
