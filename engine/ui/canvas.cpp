/*
 * Keeps a process-wide list of enabled canvases and answers layout, drawing and input queries from
 * it and from the object hierarchy. OnEnable and OnDisable maintain the list; RootCanvases prunes
 * it, filters it and sorts the result back to front. Pixel scale comes from an enabled scaler on
 * the canvas's own object, which caches its last result. Group opacity and input switches aren't
 * stored per widget: they are worked out on request by walking from the object up through its
 * parents.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/screen.hpp"
#include "engine/trace/trace.hpp"

namespace engine {

namespace {
// Canvases in the order they were enabled. Refs of an ended world read as absent, so a stale entry
// is dropped the next time the list is read.
std::vector<Ref<Canvas>>& Enabled() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}

// Calls `f` on enabled groups from `object` upward until it returns false. A group ignoring its
// parents ends the walk only after the rest of its object's components are visited; a disabled one
// is skipped, so it can't end it.
template <typename F>
void ForEachGroup(const GameObject& object, F&& f) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (const auto& c : o->components()) {
            auto* group = c->As<CanvasGroup>();
            if (!group || !group->enabled()) continue;
            if (!f(*group)) return;
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float Canvas::scaleFactor() const {
    if (const auto* scaler = gameObject().GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
        return scaler->ScaleFactor();
    }
    return 1;
}

bool Canvas::isRootCanvas() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent()) {
        if (o->GetComponent<Canvas>()) return false;
    }
    return true;
}

void Canvas::OnEnable() {
    Enabled().push_back(Ref<Canvas>(this));
}

void Canvas::OnDisable() {
    auto& list = Enabled();
    Ref<Canvas> self(this);
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
}

void Canvas::RootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    auto& list = Enabled();
    // Must come before the loop below, which dereferences each entry without a null check.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Canvas>& c) { return !c; }), list.end());
    for (const auto& ref : list) {
        Canvas* c = ref.Get();
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    // A stable insertion sort: there are a handful of canvases, and std::stable_sort would take a
    // scratch buffer from the heap each time (this runs every frame, and per touch).
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        // The strict comparison keeps canvases of equal order as they were enabled: orders 1, 0, 1
        // become 0, 1, 1 with the first 1 still ahead of the last.
        for (; j > 0 && out[j - 1]->sortingOrder > c->sortingOrder; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

float CanvasScaler::ScaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    float width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
    // Keeps zero or negative sizes out of the divisions and logarithms below.
    if (width <= 0 || height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const Scaled& last = scaled_;
    if (last.valid && last.width == width && last.height == height && last.match == matchWidthOrHeight &&
        last.reference.x == referenceResolution.x && last.reference.y == referenceResolution.y)
        return last.factor;
    float logWidth = std::log2(width / referenceResolution.x);
    float logHeight = std::log2(height / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms multiplies ratios: 1600x600 against 800x600 at match 0.5 gives logs 1
    // and 0, so 2^0.5, about 1.41.
    float factor = std::exp2(logWidth + (logHeight - logWidth) * match);
    scaled_ = {true, width, height, matchWidthOrHeight, referenceResolution, factor};
    return factor;
}

float CanvasGroup::AlphaOf(const GameObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::InteractableOf(const GameObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // The first false ends the walk, so an outer group can't switch input back on.
        result = g.interactable;
        return result;
    });
    return result;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        result = g.blocksRaycasts;
        return result;
    });
    return result;
}

void CanvasGroup::Describe(TraceLine& line) const {
    line.Field("group_alpha", alpha);
}

}  // namespace engine
