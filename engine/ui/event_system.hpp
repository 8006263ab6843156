#pragma once
// The interface event system: what lies under a screen point, and turning the pointer into clicks
// and drags.
//
// Each frame, before the frame's updates, the live event system reads the pointer (engine::Input):
//   - a press picks the front element under the pointer; the nearest click handler on it or its
//     ancestors is pressed, and the nearest drag handler is noted;
//   - once the held pointer has moved `dragThreshold` pixels from the press, the drag handler (if
//     any) begins a drag and the press can no longer click;
//   - a release whose front element leads to the same click handler clicks it.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"

namespace engine {

class GameObject;
class Graphic;

// One pointer gesture as handlers see it, in screen pixels (origin bottom left).
struct PointerEventData {
    Vector2 position;       // now
    Vector2 pressPosition;  // where the press began
    Vector2 delta;          // movement since the last event of the gesture
};

// Receives clicks (a press and a release on it).
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};

// Receives drags (a press that then moved).
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& event) = 0;
    virtual void OnDrag(const PointerEventData& event) = 0;
    virtual void OnEndDrag(const PointerEventData& event) = 0;
};

// One element found by a hit test.
struct RaycastResult {
    Ref<GameObject> gameObject;  // the object carrying the graphic hit
    Ref<Graphic> graphic;
    int layer = 0;         // the object's layer
    int sortingOrder = 0;  // of its canvas
    int depth = 0;         // drawing order within its canvas (higher is in front)
};

class EventSystem : public Component {
public:
    // Pixels the held pointer must move from its press before it drags.
    float dragThreshold = 10;

    // The most recently enabled live event system, or null.
    static EventSystem* current();

    // Every graphic under `screenPoint` (pixels) that takes hits, front to back: canvases by
    // sorting order, then drawing order. A graphic takes hits when its object is active, it is
    // enabled with raycastTarget set, its rectangle has an area and contains the point, no group
    // above blocks raycasts, and every RectMask above contains the point. Fills `out` (cleared).
    static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out);

    // Reads the pointer of this frame and delivers its events (called once per frame by the world).
    void Process();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Component* TopHandlerUnder(Vector2 point, bool drag);

    std::vector<RaycastResult> hits_;
    Ref<Component> press_;  // the click handler pressed, while it can still click
    Ref<Component> drag_;   // the drag handler of the press
    bool pressed_ = false;
    bool dragging_ = false;
    Vector2 pressPosition_;
    Vector2 lastPosition_;
};

// Clips hit tests (and drawing) of everything below its object to its rectangle.
class RectMask : public Component {};

}  // namespace engine
