#pragma once
// Automatic layout: a vertical list that stacks its children top to bottom, a fitter that sizes a
// container to its content, and per-child size hints.
//
// The list lays out its children after the updates (LateUpdate) of every frame in which something it
// reads has changed (its size, its settings, its fitter, its children and their hints), so a change
// shows by the next drawing and an unchanged list costs a check, not a layout. Its children are
// looked at only after their object reported a write (GameObject::childLayoutVersion), so rows
// that nothing touched cost nothing a frame. Enabling a fitter lays out its
// object at once, so switching it off and on recomputes the size immediately; LayoutRebuilder does the same
// on demand.
#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Size hints of one child of a layout (a negative value means no hint). Writes are reported to the
// parent object, as a RectTransform's are.
class LayoutElement : public Component {
public:
    bool ignoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool value) { Write(ignoreLayout_, value); }
    float minWidth() const { return minWidth_; }
    void SetMinWidth(float value) { Write(minWidth_, value); }
    float minHeight() const { return minHeight_; }
    void SetMinHeight(float value) { Write(minHeight_, value); }
    float preferredWidth() const { return preferredWidth_; }
    void SetPreferredWidth(float value) { Write(preferredWidth_, value); }
    float preferredHeight() const { return preferredHeight_; }
    void SetPreferredHeight(float value) { Write(preferredHeight_, value); }

private:
    template <typename T>
    void Write(T& field, T value) {
        field = value;
        ReportLayoutWrite();
    }
    void ReportLayoutWrite();

    bool ignoreLayout_ = false;
    float minWidth_ = -1, minHeight_ = -1;
    float preferredWidth_ = -1, preferredHeight_ = -1;
};

// Stacks the active children that have a RectTransform from the top, in sibling order.
class VerticalLayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // true: the list sets the child's width (height) to its preferred size; false: leaves it.
    bool childControlWidth = true;
    bool childControlHeight = true;
    // With control: a child's width is the list's inner width instead of its preferred width.
    bool childForceExpandWidth = true;

    // A child's preferred size is its LayoutElement hint, else its current size; a minimum size is
    // its hint, else 0. The list's own sizes add the padding, and the spacing between children.
    float PreferredHeight() const;
    float PreferredWidth() const;
    float MinHeight() const;
    float MinWidth() const;

    // Places the children now in the container's current rectangle (canvas units).
    void SetLayout();

protected:
    void LateUpdate() override;

private:
    // Everything a layout pass reads, kept from the last pass and compared bytewise with now (so
    // -0 and 0 differ, as they would in what the layout writes). Neither has padding bytes.
    struct OwnReads {
        Vector2 size;
        RectOffset padding;
        float spacing = 0;
        TextAnchor childAlignment = TextAnchor::UpperLeft;
        int horizontalFit = 0, verticalFit = 0;  // the fitter's modes
        // has a fitter, fitter enabled, control width, control height, force expand width
        uint8_t flags[8] = {};
    };
    struct ChildReads {
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        float minWidth = 0, minHeight = 0, preferredWidth = 0, preferredHeight = 0;
        uint8_t flags[4] = {};  // active, element enabled, ignores the layout
    };
    static_assert(sizeof(OwnReads) == 48 && sizeof(ChildReads) == 60, "no padding");
    // Each child's layout components, found again when the children or their components change.
    struct Watched {
        const GameObject* child = nullptr;
        size_t components = 0;
        Ref<RectTransform> rect;
        Ref<LayoutElement> element;
        bool hasRect = false, hasElement = false;
        ChildReads reads;
    };
    OwnReads ReadOwn() const;
    static ChildReads ReadChild(const GameObject& child, const RectTransform* rect, const LayoutElement* e);
    bool ChildrenChanged() const;
    // False when nothing the last layout read has changed; notes that the children were looked at.
    bool InputsChanged();
    void RecordInputs();

    bool laidOut_ = false;
    OwnReads own_;
    std::vector<Watched> watched_;
    // The object, and its child layout version, when the children were last looked at: a copy of
    // a list (which copies this) looks at its own children.
    const GameObject* seenObject_ = nullptr;
    uint32_t seenVersion_ = 0;
};

// Sizes its own RectTransform to the VerticalLayoutGroup on the same object.
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Sets the size now on each fitted axis (nothing without a layout group on the object).
    void SetLayout();

protected:
    void OnEnable() override;
};

class LayoutRebuilder {
public:
    // Sizes `rect`'s object by its fitter (if enabled) and then places its children by its layout
    // group (if enabled), at once.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
};

}  // namespace engine
