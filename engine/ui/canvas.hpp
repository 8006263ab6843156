#pragma once
// The root of an interface: a canvas drawn over the screen, the scaler that picks how many pixels
// a canvas unit is, and group opacity.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"

namespace engine {

class GameObject;

// An interface drawn over the whole screen. Its object's RectTransform (which it needs) covers the
// screen whatever its own anchors say. Canvases with a higher sorting order are drawn, and hit,
// in front of lower ones; children are drawn after (in front of) their parents, later siblings in
// front of earlier ones.
class Canvas : public Component {
public:
    int sortingOrder = 0;

    // Screen pixels per canvas unit: the CanvasScaler's on the same object, else 1.
    float scaleFactor() const;
    // True when no canvas is above this one (nested canvases are part of their root's drawing).
    bool isRootCanvas() const;
    // Every enabled root canvas of the current world on an active object, back to front (by
    // sorting order, then by when they were enabled). Fills `out`, which it clears first.
    static void RootCanvases(std::vector<Canvas*>& out);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Sizes a canvas for the screen it runs on.
class CanvasScaler : public Component {
public:
    enum class ScaleMode {
        ConstantPixelSize,    // one canvas unit is `scaleFactor` pixels
        ScaleWithScreenSize,  // units follow the screen against `referenceResolution`
    };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;                  // ConstantPixelSize only
    Vector2 referenceResolution{800, 600};  // ScaleWithScreenSize: the layout's design size
    // ScaleWithScreenSize: 0 follows the screen width, 1 its height, in between blends the two
    // (geometrically, so a screen twice as wide and half as high at 0.5 keeps scale 1).
    float matchWidthOrHeight = 0;

    // Screen pixels per canvas unit on the current screen (1 for a screen of zero size).
    float ScaleFactor() const;

private:
    // Every rectangle placed asks for the factor, many times a frame: the last answer is kept with
    // what it was worked out from, and worked out again when any of that differs.
    struct Scaled {
        bool valid = false;
        float width = 0, height = 0, match = 0;
        Vector2 reference;
        float factor = 1;
    };
    mutable Scaled scaled_;
};

// Opacity (0-1) applied to every widget under its object, multiplied down the hierarchy, and
// switches for whether those widgets take input.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;    // false: buttons and toggles below ignore clicks
    bool blocksRaycasts = true;  // false: widgets below are left out of hit tests
    bool ignoreParentGroups = false;

    // Product of the alphas of every enabled group on `object` and its ancestors, stopping after a
    // group that ignores its parents.
    static float AlphaOf(const GameObject& object);
    // False when an enabled group on `object` or its ancestors says so (same stopping rule).
    static bool InteractableOf(const GameObject& object);
    static bool BlocksRaycastsOf(const GameObject& object);

    void Describe(TraceLine& line) const override;
};

}  // namespace engine
