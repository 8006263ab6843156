/*
 * Finds the interface graphics under a screen point and turns the mouse state of each frame into
 * click and drag calls. The hit test walks the object tree of each root canvas in drawing order,
 * then reverses that canvas's share of the results so the front comes first. Process carries one
 * gesture across frames in members: a press chooses the handlers, later frames may turn it into a
 * drag, and the release ends the drag or clicks.
 */
#include "engine/ui/event_system.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

namespace {
Ref<EventSystem>& Current() {
    static Ref<EventSystem> current;
    return current;
}

struct HitWalk {
    Vector2 point;
    int sortingOrder;
    int depth = 0;
    std::vector<RaycastResult>* out;

    void Visit(const GameObject& object) {
        if (!object.activeSelf()) return;
        for (const auto& c : object.components()) {
            if (!c->enabled()) continue;
            // Returning here skips the children too, which is how a group or mask applies to
            // everything below it without a walk back up.
            if (auto* group = c->As<CanvasGroup>(); group && !group->blocksRaycasts) return;
            if (c->As<RectMask>()) {
                const auto* rect = object.GetComponent<RectTransform>();
                if (rect && !rect->ScreenRect().Contains(point)) return;
            }
        }
        for (const auto& c : object.components()) {
            auto* graphic = c->As<Graphic>();
            if (!graphic || !graphic->enabled()) continue;
            // The number is taken before the raycastTarget test, so graphics that refuse hits
            // still count: of three in a row with the middle one refusing, the others can report 0
            // and 2.
            int order = depth++;
            if (!graphic->raycastTarget) continue;
            const RectTransform* rect = graphic->rectTransform();
            if (!rect) continue;
            Rect screen = rect->ScreenRect();
            if (screen.width <= 0 || screen.height <= 0 || !screen.Contains(point)) continue;
            RaycastResult hit;
            hit.gameObject = Ref<GameObject>(const_cast<GameObject*>(&object));
            hit.graphic = Ref<Graphic>(graphic);
            hit.layer = object.layer();
            hit.sortingOrder = sortingOrder;
            hit.depth = order;
            out->push_back(hit);
        }
        for (const GameObject* child : object.children()) Visit(*child);
    }
};

template <typename T>
Component* HandlerFrom(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            // A disabled handler is passed over and the search goes on upward, so an ancestor can
            // answer instead.
            if (c->template As<T>() && c->isActiveAndEnabled()) return c.get();
        }
    }
    return nullptr;
}
}  // namespace

EventSystem* EventSystem::current() {
    return Current().Get();
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) {
    out.clear();
    static thread_local std::vector<Canvas*> canvases;
    Canvas::RootCanvases(canvases);
    // Front to back: the last canvas drawn is hit first, and within one the last graphic drawn.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        size_t first = out.size();
        HitWalk walk{screenPoint, (*it)->sortingOrder, 0, &out};
        walk.Visit((*it)->gameObject());
        // Only the part this canvas added is reversed: its hits a, b become b, a and stay behind
        // those of the canvases already walked.
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    }
}

void EventSystem::Awake() {
    // One world system per event system; it does nothing once this one is gone or switched off.
    Ref<EventSystem> self(this);
    gameObject().world().AddSystem(SystemPhase::BeforeUpdate, [self] {
        if (EventSystem* system = self.Get(); system && system->isActiveAndEnabled()) system->Process();
    });
}

void EventSystem::OnEnable() {
    Current() = Ref<EventSystem>(this);
}

// Only the front hit counts, so a graphic with no handler on it or above it blocks whatever lies
// behind.
Component* EventSystem::TopHandlerUnder(Vector2 point, bool drag) {
    RaycastAll(point, hits_);
    if (hits_.empty()) return nullptr;
    const GameObject* top = hits_.front().gameObject.Get();
    return drag ? HandlerFrom<IDragHandler>(top) : HandlerFrom<IPointerClickHandler>(top);
}

void EventSystem::Process() {
    Vector2 position = Input::mousePosition();
    if (Input::Device::GetMouseButtonDown()) {
        pressed_ = true;
        dragging_ = false;
        pressPosition_ = lastPosition_ = position;
        press_ = Ref<Component>(TopHandlerUnder(position, false));
        // Reuses the hits that the call just above left in hits_, so it must stay after it.
        drag_ = Ref<Component>(
            HandlerFrom<IDragHandler>(hits_.empty() ? nullptr : hits_.front().gameObject.Get()));
    }
    if (!pressed_) return;

    PointerEventData event{position, pressPosition_, position - lastPosition_};
    // A move of (6, 8) is 10 long and reaches the default threshold. Without a drag handler this
    // does not hold, so the press can still click however far the pointer moves.
    if (!dragging_ && drag_ && (position - pressPosition_).Length() >= dragThreshold) {
        dragging_ = true;
        press_.Reset();  // a drag never clicks
        if (auto* handler = dynamic_cast<IDragHandler*>(drag_.Get())) handler->OnBeginDrag(event);
    }
    if (dragging_ && position != lastPosition_) {
        if (auto* handler = dynamic_cast<IDragHandler*>(drag_.Get())) handler->OnDrag(event);
    }
    lastPosition_ = position;

    // The second test ends the gesture when the button is up but no release was reported this
    // frame, so pressed_ does not stay set.
    if (Input::Device::GetMouseButtonUp() || !Input::Device::GetMouseButton()) {
        pressed_ = false;
        if (dragging_) {
            dragging_ = false;
            if (auto* handler = dynamic_cast<IDragHandler*>(drag_.Get())) handler->OnEndDrag(event);
        } else if (Component* pressed = press_.Get()) {
            // Compares handlers, not graphics, so letting go over another child of the same
            // handler's object still clicks.
            if (TopHandlerUnder(position, false) == pressed) {
                if (auto* handler = dynamic_cast<IPointerClickHandler*>(pressed))
                    handler->OnPointerClick(event);
            }
        }
        press_.Reset();
        drag_.Reset();
    }
}

}  // namespace engine
