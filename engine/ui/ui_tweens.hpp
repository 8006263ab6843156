#pragma once
// Tweens of interface widgets, on top of the generic tween (engine/tween/tween.hpp).
//
// A fade belongs to the component it fades, so Tweens::Kill(group) stops a group's fades. Tweens
// of a rectangle (anchored position, size) belong to its scene object, like its scale tweens, so
// Tweens::Kill(object) stops them all together.
#include "engine/math/vector.hpp"
#include "engine/tween/tween.hpp"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;

class UITweens {
public:
    // The group's alpha from its value when the tween starts to `end` (0-1) over `duration` seconds.
    static Tween DOFade(CanvasGroup& group, float end, float duration);
    // The alpha of the graphic's colour (images, raw images, text) toward `end` over `duration` s.
    static Tween DOFade(Graphic& graphic, float end, float duration);
    // The anchored position toward `end` (canvas units) over `duration` seconds.
    static Tween DOAnchorPos(RectTransform& rect, Vector2 end, float duration);
    // The size delta toward `end` (canvas units) over `duration` seconds.
    static Tween DOSizeDelta(RectTransform& rect, Vector2 end, float duration);
};

}  // namespace engine
