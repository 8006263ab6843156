#pragma once
// The rectangle of an interface element, laid out inside its parent's rectangle.
//
// Units are canvas units: the root canvas's rectangle is the screen divided by the canvas's scale
// factor (see canvas.hpp). A rectangle is placed by its anchors (fractions of the parent's
// rectangle, (0,0) its lower left, (1,1) its upper right), its pivot (fraction of its own
// rectangle), its anchored position (pivot relative to the anchor point) and its size delta (size
// beyond the anchors' span). The object's local scale scales the rectangle and its children about
// the pivot; rotation and local position of interface objects are not used.
#include "engine/core/component.hpp"
#include "engine/math/rect.hpp"
#include "engine/math/vector.hpp"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    // The fields a layout reads. Every write is reported to the parent object (see
    // GameObject::childLayoutVersion), so a layout of the parent's children checks them again only
    // after one of them was written.
    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 value) { Write(anchorMin_, value); }
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 value) { Write(anchorMax_, value); }
    // Both anchors at once (the same value for both pins the rectangle to one point of its parent).
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
        ReportLayoutWrite();
    }
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 value) { Write(pivot_, value); }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 value) { Write(anchoredPosition_, value); }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 value) { Write(sizeDelta_, value); }

    // Lower-left corner relative to the lower-left anchor, in canvas units.
    Vector2 offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
    // Upper-right corner relative to the upper-right anchor, in canvas units.
    Vector2 offsetMax() const {
        return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
    }
    // Moves the lower-left corner, keeping the upper-right one.
    void SetOffsetMin(Vector2 value);
    // Moves the upper-right corner, keeping the lower-left one.
    void SetOffsetMax(Vector2 value);
    // Stretches to the parent's whole rectangle with the given edge offsets (0: flush).
    void Stretch(Vector2 offsetMinValue = {}, Vector2 offsetMaxValue = {});
    // Sets the size along `axis` to `size` canvas units, whatever the anchors span.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Size in canvas units (the anchors' span of the parent plus the size delta).
    Vector2 size() const;
    // The rectangle in its own space: the pivot is the origin.
    Rect rect() const;
    // The rectangle on the screen in pixels, origin bottom left (scales and canvas included).
    Rect ScreenRect() const;
    // Screen pixels per canvas unit of this rectangle's own space (its scale and its parents').
    Vector2 ScreenScale() const;
    // The root canvas this rectangle is drawn on, or null when there is none above it.
    Canvas* rootCanvas() const;

    // The centre of the screen rectangle while the object is active in the hierarchy and under a
    // canvas.
    bool TryGetScreenPoint(float& x, float& y) const override;
    // `rect` [x, y, width, height]: the screen rectangle in pixels, under a canvas.
    void Describe(TraceLine& line) const override;

    // Where this rectangle's own space sits on the screen: screen = origin + scale * local.
    struct Placement {
        Vector2 size;    // canvas units
        Vector2 origin;  // screen pixels of the pivot
        Vector2 scale;   // screen pixels per local unit
    };
    Placement Place() const;

private:
    void Write(Vector2& field, Vector2 value) {
        field = value;
        ReportLayoutWrite();
    }
    void ReportLayoutWrite();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
};

}  // namespace engine
