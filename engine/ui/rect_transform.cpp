/*
 * Turns anchors, pivot, offsets and scale into sizes and screen rectangles. Place does the work:
 * it climbs through the ancestors' rectangles to a root canvas, or to a point at the screen's
 * origin, and composes the placement on the way back down. The size, rectangle and scale queries
 * call it anew each time and nothing is cached, so a change above shows at once but each query
 * costs a walk. The setters edit the stored values and report the write to the parent object for
 * its layout.
 */
#include "engine/ui/rect_transform.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/screen.hpp"
#include "engine/trace/trace.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {

namespace {
// The nearest ancestor's rectangle; objects without one in between are skipped.
const RectTransform* ParentRect(const GameObject& object) {
    for (const GameObject* o = object.parent(); o; o = o->parent()) {
        if (const auto* r = o->GetComponent<RectTransform>()) return r;
    }
    return nullptr;
}

const Canvas* RootCanvasOn(const GameObject& object) {
    const auto* canvas = object.GetComponent<Canvas>();
    // A canvas nested in another does not count, so its object is placed like an ordinary
    // rectangle.
    return canvas && canvas->isRootCanvas() ? canvas : nullptr;
}
}  // namespace

void RectTransform::ReportLayoutWrite() {
    // Written before it is attached (a copy being made): attaching it is reported instead.
    if (!attached()) return;
    if (GameObject* parent = gameObject().parent()) parent->ChildLayoutChanged();
}

// Moves the lower left corner and keeps the upper right one. With a centred pivot, moving it right
// by 10 takes 10 off the width and shifts the pivot by 5, so the right edge stays.
void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 offset = value - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::One() - pivot_);
    ReportLayoutWrite();
}

// The mirror case: the lower left corner stays, so the pivot moves by its own fraction of the
// change.
void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 offset = value - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    ReportLayoutWrite();
}

void RectTransform::Stretch(Vector2 offsetMinValue, Vector2 offsetMaxValue) {
    SetAnchors({0, 0}, {1, 1});
    SetOffsetMin(offsetMinValue);
    SetOffsetMax(offsetMaxValue);
}

// Solves the size formula in Place for the size delta: with anchors 0 and 1 in a parent 200 wide,
// a width of 150 stores -50. Without a parent rectangle the value is stored as it is.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
    const RectTransform* parent = ParentRect(gameObject());
    Vector2 parentSize = parent ? parent->size() : Vector2{};
    if (axis == Axis::Horizontal) {
        sizeDelta_.x = value - (anchorMax_.x - anchorMin_.x) * parentSize.x;
    } else {
        sizeDelta_.y = value - (anchorMax_.y - anchorMin_.y) * parentSize.y;
    }
    ReportLayoutWrite();
}

RectTransform::Placement RectTransform::Place() const {
    const GameObject& object = gameObject();
    Vector3 s3 = object.localScale();
    Vector2 ownScale{s3.x, s3.y};
    // The screen decides a root canvas's placement, and its own anchors, size delta and local
    // scale are not used. At a factor of 2, a screen of 1920 by 1080 gives a size of 960 by 540.
    if (const Canvas* canvas = RootCanvasOn(object)) {
        float factor = canvas->scaleFactor();
        Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        Placement p;
        p.size = factor > 0 ? screen / factor : Vector2{};
        p.origin = Vector2::Scale(screen, pivot_);
        p.scale = Vector2{factor, factor};
        return p;
    }
    // Without a rectangle above, the parent is a point at the screen's origin.
    Placement parent{{}, {}, {1, 1}};
    const RectTransform* pr = ParentRect(object);
    if (pr) parent = pr->Place();
    Vector2 parentPivot = pr ? pr->pivot_ : Vector2{};
    // Positions are measured from the parent's pivot, because the origin of a placement is where
    // the pivot lies on screen. A parent 200 wide with a centred pivot starts at -100.
    Vector2 parentMin = -Vector2::Scale(parentPivot, parent.size);
    Vector2 anchorLow = parentMin + Vector2::Scale(anchorMin_, parent.size);
    Vector2 anchorHigh = parentMin + Vector2::Scale(anchorMax_, parent.size);
    Vector2 pivotAt = anchorLow + Vector2::Scale(anchorHigh - anchorLow, pivot_) + anchoredPosition_;
    Placement p;
    p.size = Vector2::Scale(anchorMax_ - anchorMin_, parent.size) + sizeDelta_;
    // Uses the parent's scale only; the object's own scale acts around its pivot and so does not
    // move it.
    p.origin = parent.origin + Vector2::Scale(parent.scale, pivotAt);
    p.scale = Vector2::Scale(parent.scale, ownScale);
    return p;
}

Vector2 RectTransform::size() const {
    return Place().size;
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Rect RectTransform::ScreenRect() const {
    Placement p = Place();
    Vector2 low = p.origin - Vector2::Scale(p.scale, Vector2::Scale(pivot_, p.size));
    Vector2 extent = Vector2::Scale(p.scale, p.size);
    // A negative scale mirrors the rectangle; report it with a positive size.
    if (extent.x < 0) {
        // From a low edge of 100, a width of -40 becomes a low edge of 60 and a width of 40. Hit
        // tests need this, as they reject widths and heights that are not positive.
        low.x += extent.x;
        extent.x = -extent.x;
    }
    if (extent.y < 0) {
        low.y += extent.y;
        extent.y = -extent.y;
    }
    return {low.x, low.y, extent.x, extent.y};
}

Vector2 RectTransform::ScreenScale() const {
    return Place().scale;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        // The walk does not stop at the first canvas, so the topmost one wins.
        if (auto* c = o->GetComponent<Canvas>()) found = c;
    }
    return found;
}

bool RectTransform::TryGetScreenPoint(float& x, float& y) const {
    // A rectangle outside every canvas (text in the world) is placed by the camera, not by a canvas.
    if (!gameObject().activeInHierarchy() || !rootCanvas()) return false;
    Vector2 c = ScreenRect().Center();
    x = c.x;
    y = c.y;
    return true;
}

void RectTransform::Describe(TraceLine& line) const {
    if (!rootCanvas()) return;
    Rect r = ScreenRect();
    std::string json = "[";
    for (float v : {r.x, r.y, r.width, r.height}) {
        // The text holds only the bracket before the first number, so that one gets no comma.
        if (json.size() > 1) json += ',';
        AppendJsonNumber(json, v);
    }
    line.RawField("rect", json + "]");
}

}  // namespace engine
