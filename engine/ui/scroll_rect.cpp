/*
 * Moves a content rectangle by dragging, wheel, inertia and spring. Bounds are measured in screen
 * pixels, positions are written in canvas units of the content's parent, and UnitsPerPixel
 * converts between the two. Drag events place the content directly while LateUpdate samples its
 * speed into velocity_; once the drag ends, LateUpdate uses that speed to coast or spring back.
 * BoundsOffset takes a proposed shift, so a move can be tested before it is written.
 */
#include "engine/ui/scroll_rect.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

namespace {
// Displacement allowed past the bounds when dragging `overStretch` pixels beyond them: it grows
// ever more slowly and never reaches the view's size.
float RubberDelta(float overStretch, float viewSize) {
    // The division below needs a positive size.
    if (viewSize <= 0) return 0;
    float sign = overStretch < 0 ? -1.0f : 1.0f;
    // Pulling 100 pixels past a 500 pixel view gives 100 * 0.55 / 500 = 0.11, then (1 - 1 / 1.11)
    // * 500, about 49.5 pixels.
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// Critically damped spring toward `target` (the usual game smoothing step).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // Keeps omega finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x); it stays between 0 and 1 for positive x, so a long frame cannot make
    // the spring blow up.
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // The step went past the target: land on it and drop the speed, or the spring would swing
    // around it.
    if ((target - current > 0) == (output > target)) {
        output = target;
        speed = 0;
    }
    return output;
}

float& Axis(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

// Anchored positions live in the parent's space, so the parent's scale counts, not the content's
// own: at 2 pixels per unit this gives 0.5. A zero scale gives 0, which turns conversions into no
// movement instead of infinity.
Vector2 ScrollRect::UnitsPerPixel() const {
    const GameObject* parent = content ? content->gameObject().parent() : nullptr;
    const auto* parentRect = parent ? parent->GetComponent<RectTransform>() : nullptr;
    Vector2 scale = parentRect ? parentRect->ScreenScale() : Vector2::One();
    return {scale.x != 0 ? 1 / scale.x : 0, scale.y != 0 ? 1 / scale.y : 0};
}

// Works per axis and leaves a disabled axis at zero. Only reads the rectangles, so callers can try
// a shift without moving anything.
Vector2 ScrollRect::BoundsOffset(Vector2 shift) const {
    Vector2 offset;
    RectTransform* view = View();
    if (movementType == MovementType::Unrestricted || !content || !view) return offset;
    Rect c = content->ScreenRect();
    Rect v = view->ScreenRect();
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        float cMin = (axis == 0 ? c.x : c.y) + Axis(shift, axis);
        float cSize = axis == 0 ? c.width : c.height;
        float cMax = cMin + cSize;
        float vMin = axis == 0 ? v.x : v.y;
        float vSize = axis == 0 ? v.width : v.height;
        float vMax = vMin + vSize;
        if (cSize < vSize) {
            // Content smaller than the view is held where its pivot puts it.
            float excess = vSize - cSize;
            // Widens the content's range to the view's size, split by the pivot. With a 500 view
            // at 0, a 300 content at 200 and pivot 1, the range 200..500 becomes 0..500: no
            // offset, so it rests against the top.
            Vector2 pivot = content->pivot();
            float p = Axis(pivot, axis);
            cMin -= excess * p;
            cMax += excess * (1 - p);
        }
        // A gap at the lower edge gives a negative offset, one at the upper edge a positive one.
        // The range is at least as long as the view here, so both gaps cannot exist at once.
        if (cMin > vMin) {
            Axis(offset, axis) = vMin - cMin;
        } else if (cMax < vMax) {
            Axis(offset, axis) = vMax - cMax;
        }
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 anchored) {
    if (!content) return;
    Vector2 now = content->anchoredPosition();
    if (!horizontal) anchored.x = now.x;
    if (!vertical) anchored.y = now.y;
    content->SetAnchoredPosition(anchored);
}

// Records where pointer and content start; OnDrag measures from these, so rounding and bounds
// corrections do not add up from event to event. Clearing the velocity makes a coasting list stop
// when caught.
void ScrollRect::OnBeginDrag(const PointerEventData& event) {
    if (!content || !isActiveAndEnabled()) return;
    dragging_ = true;
    dragStartPointer_ = event.position;
    dragStartContent_ = content->anchoredPosition();
    velocity_ = {};
}

void ScrollRect::OnDrag(const PointerEventData& event) {
    if (!dragging_ || !content) return;
    Vector2 upp = UnitsPerPixel();
    Vector2 pointerDelta = Vector2::Scale(event.position - dragStartPointer_, upp);
    Vector2 position = dragStartContent_ + pointerDelta;
    // BoundsOffset measures from where the content is now, not from the drag's start, so the shift
    // is taken from the current position.
    Vector2 shiftPixels = Vector2::Scale(position - content->anchoredPosition(),
                                         {upp.x != 0 ? 1 / upp.x : 0, upp.y != 0 ? 1 / upp.y : 0});
    Vector2 offset = BoundsOffset(shiftPixels);
    position += Vector2::Scale(offset, upp);
    // The position now sits exactly on the bound. Subtracting the damped offset, which points back
    // inside, lets it go past again: an offset of -100 in a 500 pixel view leaves it about 49.5
    // pixels beyond.
    if (movementType == MovementType::Elastic) {
        Rect v = View()->ScreenRect();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, v.width) * upp.x;
        if (offset.y != 0) position.y -= RubberDelta(offset.y, v.height) * upp.y;
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Time::unscaledDeltaTime();
    // The speed measurement below divides by dt.
    if (dt <= 0) return;
    if (!dragging_ && Wheel()) {
        // Keeps the wheel's jump from being measured as drag speed if a drag begins before the
        // next update.
        previousContent_ = content->anchoredPosition();
        return;
    }
    Vector2 upp = UnitsPerPixel();
    Vector2 position = content->anchoredPosition();
    if (!dragging_) {
        Vector2 offset = Vector2::Scale(BoundsOffset({}), upp);
        for (int axis = 0; axis < 2; ++axis) {
            float& v = Axis(velocity_, axis);
            // The spring shares velocity_ with inertia, so a fling that runs past the bound
            // carries its speed into the spring.
            if (movementType == MovementType::Elastic && Axis(offset, axis) != 0) {
                float here = Axis(position, axis);
                Axis(position, axis) = SmoothDamp(here, here + Axis(offset, axis), v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // The power makes the slowdown independent of frame rate: at 0.135, a speed of
                // 1000 falls to 135 after a second, in however many steps. Below 1 unit per second
                // it is cut to zero, as the decay alone would never end.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                Axis(position, axis) += v * dt;
            } else {
                v = 0;
            }
        }
        // Tests the coasted position before it is written, so the content is not placed outside
        // its bounds even for one frame.
        if (movementType == MovementType::Clamped) {
            Vector2 shift = Vector2::Scale(position - content->anchoredPosition(),
                                           {upp.x != 0 ? 1 / upp.x : 0, upp.y != 0 ? 1 / upp.y : 0});
            position += Vector2::Scale(BoundsOffset(shift), upp);
        }
        // Each write is reported to the parent's layout, so a resting list writes nothing.
        if (position != content->anchoredPosition()) SetContentPosition(position);
    } else if (inertia) {
        // Blends toward the measured speed, so one uneven frame does not decide the fling: at dt
        // 0.02 it goes 0.2 of the way. The cap stops frames longer than 0.1 s from overshooting.
        Vector2 moved = (content->anchoredPosition() - previousContent_) / dt;
        velocity_ = Vector2::Lerp(velocity_, moved, std::min(1.0f, dt * 10));
    }
    if (!horizontal) velocity_.x = 0;
    if (!vertical) velocity_.y = 0;
    previousContent_ = content->anchoredPosition();
}

// Needs content to be set, which LateUpdate checks first. Returning false lets LateUpdate go on
// with spring and inertia.
bool ScrollRect::Wheel() {
    Vector2 notches = Input::mouseScrollDelta();
    if (notches.x == 0 && notches.y == 0) return false;
    RectTransform* view = View();
    if (!view || !view->ScreenRect().Contains(Input::mousePosition())) return false;
    // Only when nothing in front (a dialog, say) covers the list under the mouse.
    static std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(Input::mousePosition(), hits);
    if (hits.empty() || !hits.front().gameObject) return false;
    bool ours = false;
    // The foremost hit counts as ours when it is this object or anything below it.
    for (const GameObject* o = hits.front().gameObject.Get(); o && !ours; o = o->parent())
        ours = o == &gameObject();
    if (!ours) return false;
    Vector2 upp = UnitsPerPixel();
    // Turning the wheel away from the player goes up the page: the content moves down. Canvas
    // units to pixels, then kept within the bounds (a wheel has no elastic overshoot).
    Vector2 units{horizontal ? notches.x * scrollSensitivity : 0,
                  vertical ? -notches.y * scrollSensitivity : 0};
    Vector2 shift{upp.x != 0 ? units.x / upp.x : 0, upp.y != 0 ? units.y / upp.y : 0};
    shift += BoundsOffset(shift);
    velocity_ = {};
    Vector2 moved = content->anchoredPosition() + Vector2::Scale(shift, upp);
    // Already at the bound, so nothing is written.
    if (moved == content->anchoredPosition()) return false;
    SetContentPosition(moved);
    return true;
}

float ScrollRect::verticalNormalizedPosition() const {
    RectTransform* view = View();
    if (!content || !view) return 1;
    Rect c = content->ScreenRect(), v = view->ScreenRect();
    if (c.height <= v.height) return v.y > c.y ? 1.0f : 0.0f;
    // A 1000 pixel content at -200 under a 400 pixel view at 100 gives 300 / 600 = 0.5. Not
    // clamped: an elastic overshoot reads below 0 or above 1.
    return (v.y - c.y) / (c.height - v.height);
}

// Puts the content's lower edge `value` times the hidden height below the view's, so 1 lines up
// the tops. Writes past SetContentPosition, so it works with vertical scrolling off too. A drag in
// progress replaces the result at its next event.
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    RectTransform* view = View();
    if (!content || !view) return;
    Rect c = content->ScreenRect(), v = view->ScreenRect();
    float hidden = c.height - v.height;
    float targetMin = v.y - std::clamp(value, 0.0f, 1.0f) * hidden;
    float deltaPixels = targetMin - c.y;
    Vector2 position = content->anchoredPosition();
    position.y += deltaPixels * UnitsPerPixel().y;
    content->SetAnchoredPosition(position);
    velocity_ = {};
}

}  // namespace engine
