/*
 * Stacks child rectangles in a vertical list, sizes a container to that list, and skips the work
 * while nothing it reads has changed. LateUpdate compares the current inputs with a record of the
 * last layout; on a difference it has LayoutRebuilder run the fitter and then the group, and
 * records the inputs afresh. Measuring and placing share one child filter and one set of size
 * rules, so the size a fitter asks for matches what the group then stacks. Writes to hints reach
 * the list through a version counter on the parent object.
 */
#include "engine/ui/layout.hpp"

#include <algorithm>
#include <cstring>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

namespace {
// Runs `f(rect, element)` for each child the list lays out.
template <typename F>
void ForEachLaidOut(const GameObject& parent, F&& f) {
    for (GameObject* child : parent.children()) {
        if (!child->activeSelf()) continue;
        auto* rect = child->GetComponent<RectTransform>();
        if (!rect) continue;
        auto* element = child->GetComponent<LayoutElement>();
        // A disabled element counts as absent: it cannot take its child out of the list, and its
        // hints are withheld by passing null below.
        if (element && element->enabled() && element->ignoreLayout()) continue;
        f(*rect, element && element->enabled() ? element : nullptr);
    }
}

// A hint of 0 is a real size and only a negative one falls back: for a child 30 high, a hint of -1
// gives 30 and a hint of 0 gives 0.
float Preferred(const RectTransform& rect, const LayoutElement* e, bool vertical) {
    float hint = e ? (vertical ? e->preferredHeight() : e->preferredWidth()) : -1;
    if (hint >= 0) return hint;
    Vector2 s = rect.size();
    return vertical ? s.y : s.x;
}

// Unlike Preferred, a missing hint gives 0 and not the current size, so a child without one adds
// nothing to the list's minimum when its size is controlled.
float Minimum(const LayoutElement* e, bool vertical) {
    float hint = e ? (vertical ? e->minHeight() : e->minWidth()) : -1;
    return hint >= 0 ? hint : 0;
}

// Share of the spare width that goes to the left of a child: 0, a half or all of it.
float AlignFactorX(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return 0.5f;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return 1;
        default:
            return 0;
    }
}

// Share of the spare height that goes above the first child. It grows downward, matching y in
// SetLayout, which counts down from the top edge.
float AlignFactorY(TextAnchor a) {
    switch (a) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            return 0.5f;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            return 1;
        default:
            return 0;
    }
}
}  // namespace

// Padding of 5 and 5, children 20 and 30 high and a spacing of 4 give 10 + 50 + 4 = 64.
float VerticalLayoutGroup::PreferredHeight() const {
    float total = padding.top + padding.bottom;
    int count = 0;
    ForEachLaidOut(gameObject(), [&](const RectTransform& r, const LayoutElement* e) {
        total += childControlHeight ? Preferred(r, e, true) : r.size().y;
        ++count;
    });
    // Spacing lies between children only; the max keeps an empty list from subtracting one
    // spacing.
    return total + spacing * static_cast<float>(std::max(0, count - 1));
}

float VerticalLayoutGroup::MinHeight() const {
    float total = padding.top + padding.bottom;
    int count = 0;
    ForEachLaidOut(gameObject(), [&](const RectTransform& r, const LayoutElement* e) {
        // A child whose height the list does not control keeps its size, so that size is also its
        // minimum.
        total += childControlHeight ? Minimum(e, true) : r.size().y;
        ++count;
    });
    return total + spacing * static_cast<float>(std::max(0, count - 1));
}

// Children share the width instead of adding up, so the widest one decides; an empty list is as
// wide as its padding.
float VerticalLayoutGroup::PreferredWidth() const {
    float widest = 0;
    ForEachLaidOut(gameObject(), [&](const RectTransform& r, const LayoutElement* e) {
        widest = std::max(widest, childControlWidth ? Preferred(r, e, false) : r.size().x);
    });
    return widest + padding.left + padding.right;
}

float VerticalLayoutGroup::MinWidth() const {
    float widest = 0;
    ForEachLaidOut(gameObject(), [&](const RectTransform& r, const LayoutElement* e) {
        widest = std::max(widest, childControlWidth ? Minimum(e, false) : r.size().x);
    });
    return widest + padding.left + padding.right;
}

void VerticalLayoutGroup::SetLayout() {
    const auto* own = gameObject().GetComponent<RectTransform>();
    if (!own) return;
    Vector2 area = own->size();
    float innerWidth = area.x - padding.left - padding.right;
    // Content taller than the area leaves no slack, so it starts at the top padding under any
    // alignment and runs out at the bottom. With an area of 100, content of 64 and a top padding
    // of 5, a middle alignment starts at 5 + 18 = 23.
    float slack = std::max(0.0f, area.y - PreferredHeight());
    float y = padding.top + slack * AlignFactorY(childAlignment);
    ForEachLaidOut(gameObject(), [&](RectTransform& r, const LayoutElement* e) {
        // Sizes are read before the anchors move, while they still mean what the author set.
        Vector2 size = r.size();
        float w = childControlWidth ? (childForceExpandWidth ? innerWidth : Preferred(r, e, false)) : size.x;
        float h = childControlHeight ? Preferred(r, e, true) : size.y;
        // With both anchors on the container's top left corner the container's size adds nothing,
        // so the size delta set next is the child's whole size.
        r.SetAnchors(Vector2{0, 1}, Vector2{0, 1});
        r.SetSizeDelta({w, h});
        float x = padding.left + (innerWidth - w) * AlignFactorX(childAlignment);
        // The position is that of the child's pivot, and y points up. A child of 80 by 20 with its
        // pivot at the centre, placed at x 5 and y 23, gets (45, -33).
        r.SetAnchoredPosition({x + r.pivot().x * w, -(y + (1 - r.pivot().y) * h)});
        y += h + spacing;
    });
}

VerticalLayoutGroup::OwnReads VerticalLayoutGroup::ReadOwn() const {
    OwnReads r;
    const GameObject& object = gameObject();
    if (const auto* own = object.GetComponent<RectTransform>()) r.size = own->size();
    if (const auto* fitter = object.GetComponent<ContentSizeFitter>()) {
        // Tells a missing fitter from one that is present but disabled, since the other fitter
        // fields can be 0 in both cases.
        r.flags[0] = 1;
        r.flags[1] = fitter->enabled();
        r.horizontalFit = static_cast<int>(fitter->horizontalFit);
        r.verticalFit = static_cast<int>(fitter->verticalFit);
    }
    r.padding = padding;
    r.spacing = spacing;
    r.childAlignment = childAlignment;
    r.flags[2] = childControlWidth;
    r.flags[3] = childControlHeight;
    r.flags[4] = childForceExpandWidth;
    return r;
}

// Takes the stored rectangle values, not the computed size, which spares a walk up the hierarchy.
// The computed size also depends on the list's own size, which ReadOwn covers. A missing rect or
// element leaves its fields at their defaults.
VerticalLayoutGroup::ChildReads VerticalLayoutGroup::ReadChild(const GameObject& child,
                                                               const RectTransform* rect,
                                                               const LayoutElement* e) {
    ChildReads r;
    r.flags[0] = child.activeSelf();
    if (rect) {
        r.anchorMin = rect->anchorMin();
        r.anchorMax = rect->anchorMax();
        r.pivot = rect->pivot();
        r.anchoredPosition = rect->anchoredPosition();
        r.sizeDelta = rect->sizeDelta();
    }
    if (e) {
        r.flags[1] = e->enabled();
        r.flags[2] = e->ignoreLayout();
        r.minWidth = e->minWidth();
        r.minHeight = e->minHeight();
        r.preferredWidth = e->preferredWidth();
        r.preferredHeight = e->preferredHeight();
    }
    return r;
}

namespace {
// Bytewise equality of two padding-free records, word by word (inlined, unlike a call to memcmp).
template <typename T>
bool SameBytes(const T& a, const T& b) {
    // The loop reads four bytes at a time, so another size would make it read past the end.
    static_assert(sizeof(T) % 4 == 0);
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    uint32_t differ = 0;
    for (size_t i = 0; i < sizeof(T); i += 4) {
        uint32_t u, v;
        std::memcpy(&u, x + i, 4);
        std::memcpy(&v, y + i, 4);
        differ |= u ^ v;
    }
    return differ == 0;
}
}  // namespace

bool VerticalLayoutGroup::InputsChanged() {
    // The list's own inputs are compared on each check, because the version below covers only the
    // children.
    if (!SameBytes(ReadOwn(), own_)) return true;
    // Only a reported write can change what the children give the layout; after one, they are
    // compared with what the last layout read, as a write may leave everything as it was (the
    // layout's own writes do).
    const GameObject& object = gameObject();
    if (seenObject_ == &object && seenVersion_ == object.childLayoutVersion()) return false;
    if (ChildrenChanged()) return true;
    // The children matched, so this version is noted and the next check can stop early. When they
    // differ it is left alone, as RecordInputs notes it after the layout.
    seenObject_ = &object;
    seenVersion_ = object.childLayoutVersion();
    return false;
}

bool VerticalLayoutGroup::ChildrenChanged() const {
    // The children's layout components are kept as handles while the children and their component
    // counts stay the same, so an unchanged child costs two handle checks and a compare, with
    // neither a component search nor a walk up the hierarchy.
    const auto& children = gameObject().children();
    if (watched_.size() != children.size()) return true;
    for (size_t i = 0; i < children.size(); ++i) {
        const Watched& w = watched_[i];
        // The kept child pointer may be stale, so it is only compared here and is followed further
        // down once it has matched a current child.
        if (w.child != children[i] || w.components != children[i]->components().size()) return true;
        const RectTransform* rect = w.rect.Get();
        const LayoutElement* element = w.element.Get();
        // A handle that has become null where a component was recorded means that the component is
        // gone.
        if ((rect != nullptr) != w.hasRect || (element != nullptr) != w.hasElement) return true;
        if (!SameBytes(ReadChild(*w.child, rect, element), w.reads)) return true;
    }
    return false;
}

// Must run after the layout, which itself writes the children's anchors, sizes and positions; a
// record taken before it would differ at the next check and cause another layout.
void VerticalLayoutGroup::RecordInputs() {
    own_ = ReadOwn();
    watched_.clear();
    for (GameObject* child : gameObject().children()) {
        Watched w;
        w.child = child;
        w.components = child->components().size();
        auto* rect = child->GetComponent<RectTransform>();
        auto* element = child->GetComponent<LayoutElement>();
        w.rect = rect;
        w.element = element;
        w.hasRect = rect != nullptr;
        w.hasElement = element != nullptr;
        w.reads = ReadChild(*child, rect, element);
        watched_.push_back(std::move(w));
    }
    seenObject_ = &gameObject();
    seenVersion_ = gameObject().childLayoutVersion();
}

// The fitter on the same object, if any, is applied by this step too (it has none of its own).
// Laid out again only when something the layout reads has changed since it was last laid out.
void VerticalLayoutGroup::LateUpdate() {
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (!rect) return;
    // The first pass has no record to compare with, so laidOut_ forces it.
    if (laidOut_ && !InputsChanged()) return;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    RecordInputs();
    laidOut_ = true;
}

void LayoutElement::ReportLayoutWrite() {
    // An element that is not attached yet has no object to ask for a parent.
    if (!attached()) return;
    if (GameObject* parent = gameObject().parent()) parent->ChildLayoutChanged();
}

void ContentSizeFitter::SetLayout() {
    auto* rect = gameObject().GetComponent<RectTransform>();
    const auto* group = gameObject().GetComponent<VerticalLayoutGroup>();
    // Without an enabled group there is no content to measure, so the size is left as it is.
    if (!rect || !group || !group->enabled()) return;
    if (horizontalFit != FitMode::Unconstrained) {
        float w = horizontalFit == FitMode::PreferredSize ? group->PreferredWidth() : group->MinWidth();
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, w);
    }
    if (verticalFit != FitMode::Unconstrained) {
        float h = verticalFit == FitMode::PreferredSize ? group->PreferredHeight() : group->MinHeight();
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
    }
}

// Runs the whole rebuild, so the children are also placed again in the new size.
void ContentSizeFitter::OnEnable() {
    if (auto* rect = gameObject().GetComponent<RectTransform>())
        LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

// The fitter goes first because the group reads the container's size for its inner width and its
// slack; the other way round, children would be placed for the old size.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    GameObject& object = rect.gameObject();
    if (auto* fitter = object.GetComponent<ContentSizeFitter>(); fitter && fitter->enabled())
        fitter->SetLayout();
    if (auto* group = object.GetComponent<VerticalLayoutGroup>(); group && group->enabled())
        group->SetLayout();
}

}  // namespace engine
