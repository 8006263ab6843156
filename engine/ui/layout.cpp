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
        if (element && element->enabled() && element->ignoreLayout) continue;
        f(*rect, element && element->enabled() ? element : nullptr);
    }
}

float Preferred(const RectTransform& rect, const LayoutElement* e, bool vertical) {
    float hint = e ? (vertical ? e->preferredHeight : e->preferredWidth) : -1;
    if (hint >= 0) return hint;
    Vector2 s = rect.size();
    return vertical ? s.y : s.x;
}

float Minimum(const LayoutElement* e, bool vertical) {
    float hint = e ? (vertical ? e->minHeight : e->minWidth) : -1;
    return hint >= 0 ? hint : 0;
}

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

float VerticalLayoutGroup::PreferredHeight() const {
    float total = padding.top + padding.bottom;
    int count = 0;
    ForEachLaidOut(gameObject(), [&](const RectTransform& r, const LayoutElement* e) {
        total += childControlHeight ? Preferred(r, e, true) : r.size().y;
        ++count;
    });
    return total + spacing * static_cast<float>(std::max(0, count - 1));
}

float VerticalLayoutGroup::MinHeight() const {
    float total = padding.top + padding.bottom;
    int count = 0;
    ForEachLaidOut(gameObject(), [&](const RectTransform& r, const LayoutElement* e) {
        total += childControlHeight ? Minimum(e, true) : r.size().y;
        ++count;
    });
    return total + spacing * static_cast<float>(std::max(0, count - 1));
}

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
    float slack = std::max(0.0f, area.y - PreferredHeight());
    float y = padding.top + slack * AlignFactorY(childAlignment);
    ForEachLaidOut(gameObject(), [&](RectTransform& r, const LayoutElement* e) {
        // Sizes are read before the anchors move, while they still mean what the author set.
        Vector2 size = r.size();
        float w = childControlWidth ? (childForceExpandWidth ? innerWidth : Preferred(r, e, false)) : size.x;
        float h = childControlHeight ? Preferred(r, e, true) : size.y;
        r.anchorMin = r.anchorMax = Vector2{0, 1};
        r.sizeDelta = {w, h};
        float x = padding.left + (innerWidth - w) * AlignFactorX(childAlignment);
        r.anchoredPosition = {x + r.pivot.x * w, -(y + (1 - r.pivot.y) * h)};
        y += h + spacing;
    });
}

uint64_t VerticalLayoutGroup::Inputs() {
    // An FNV-style hash, eight bytes a step, over every value a layout pass reads; the children's own fields,
    // from handles kept while the children and their components stay the same, so that the check costs
    // neither a component search nor a walk up the hierarchy per child.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + i, std::min<size_t>(8, n - i));
            h = (h ^ word) * 1099511628211ull;
            h ^= h >> 29;
        }
    };
    auto add = [&](const auto& value) { mix(&value, sizeof value); };
    const GameObject& object = gameObject();
    if (const auto* own = object.GetComponent<RectTransform>()) add(own->size());
    if (const auto* fitter = object.GetComponent<ContentSizeFitter>()) {
        add(fitter->enabled());
        add(fitter->horizontalFit);
        add(fitter->verticalFit);
    }
    add(padding);
    add(spacing);
    add(childAlignment);
    add(childControlWidth);
    add(childControlHeight);
    add(childForceExpandWidth);

    const auto& children = object.children();
    bool same = watched_.size() == children.size();
    for (size_t i = 0; same && i < children.size(); ++i) {
        const Watched& w = watched_[i];
        same = w.child == children[i] && w.components == children[i]->components().size() &&
               (w.rect.Get() != nullptr) == w.hasRect && (w.element.Get() != nullptr) == w.hasElement;
    }
    if (!same) {
        watched_.clear();
        for (GameObject* child : children) {
            Watched w{child, child->components().size(), child->GetComponent<RectTransform>(),
                      child->GetComponent<LayoutElement>()};
            w.hasRect = w.rect.Get() != nullptr;
            w.hasElement = w.element.Get() != nullptr;
            watched_.push_back(std::move(w));
        }
    }
    for (const Watched& w : watched_) {
        add(w.child);
        add(w.child->activeSelf());
        if (const RectTransform* r = w.rect.Get()) {
            add(r->anchorMin);
            add(r->anchorMax);
            add(r->pivot);
            add(r->anchoredPosition);
            add(r->sizeDelta);
        }
        if (const LayoutElement* e = w.element.Get()) {
            add(e->enabled());
            add(e->ignoreLayout);
            add(e->minWidth);
            add(e->minHeight);
            add(e->preferredWidth);
            add(e->preferredHeight);
        }
    }
    return h;
}

// The fitter on the same object, if any, is applied by this step too (it has none of its own).
// Laid out again only when something the layout reads has changed since it was last laid out.
void VerticalLayoutGroup::LateUpdate() {
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (!rect) return;
    if (laidOut_ && Inputs() == inputs_) return;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    inputs_ = Inputs();
    laidOut_ = true;
}

void ContentSizeFitter::SetLayout() {
    auto* rect = gameObject().GetComponent<RectTransform>();
    const auto* group = gameObject().GetComponent<VerticalLayoutGroup>();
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

void ContentSizeFitter::OnEnable() {
    if (auto* rect = gameObject().GetComponent<RectTransform>())
        LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    GameObject& object = rect.gameObject();
    if (auto* fitter = object.GetComponent<ContentSizeFitter>(); fitter && fitter->enabled())
        fitter->SetLayout();
    if (auto* group = object.GetComponent<VerticalLayoutGroup>(); group && group->enabled())
        group->SetLayout();
}

}  // namespace engine
