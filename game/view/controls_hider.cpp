/*
 * Toggle flips the hidden flag and tweens the listed controls and the magazine strip to scale 0 or
 * 1 over one shared time.
 */
#include "game/view/controls_hider.hpp"

#include "engine/core/game_object.hpp"
#include "engine/tween/tween.hpp"

namespace Varnexa {

void ControlsHider::Toggle() {
    isHide = !isHide;
    OnAnimHide(isHide ? 0.0f : 1.0f);
    if (_iconEye) _iconEye->sprite = (isHide ? _sprEyeOff : _sprEyeOn).Path();
}

void ControlsHider::OnAnimHide(float scale) {
    for (const auto& rect : _rectAnim) {
        engine::RectTransform* r = rect.Get();
        if (!r) continue;
        // Stops a running tween first, so two never pull on one control.
        engine::Tweens::Kill(r->gameObject());
        engine::Tweens::DOScale(r->gameObject(), scale, _timePlayAnim);
    }
    if (BulletStrip* strip = _strip.Get()) strip->ScaleWithControls(scale, _timePlayAnim);
}

}  // namespace Varnexa
