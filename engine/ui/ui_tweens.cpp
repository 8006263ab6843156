/*
 * Builds each tween from a getter, a setter and an owner that groups it for killing. The lambdas
 * capture a raw pointer to the component, so it must stay alive for as long as they are called.
 */
#include "engine/ui/ui_tweens.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

Tween UITweens::DOFade(CanvasGroup& group, float end, float duration) {
    CanvasGroup* g = &group;
    return Tween::To(
        TweenTarget(group), [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, end, duration);
}

// Writes only the alpha, so red, green and blue can change meanwhile.
Tween UITweens::DOFade(Graphic& graphic, float end, float duration) {
    Graphic* g = &graphic;
    return Tween::To(
        TweenTarget(graphic), [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, end, duration);
}

// Goes through the setter, so every step is reported to the parent's layout.
Tween UITweens::DOAnchorPos(RectTransform& rect, Vector2 end, float duration) {
    RectTransform* r = &rect;
    return Tween::To(
        TweenTarget(rect.gameObject()), [r] { return r->anchoredPosition(); },
        [r](Vector2 p) { r->SetAnchoredPosition(p); }, end, duration);
}

Tween UITweens::DOSizeDelta(RectTransform& rect, Vector2 end, float duration) {
    RectTransform* r = &rect;
    return Tween::To(
        TweenTarget(rect.gameObject()), [r] { return r->sizeDelta(); },
        [r](Vector2 s) { r->SetSizeDelta(s); }, end, duration);
}

}  // namespace engine
