#pragma once
// The weapon screen's eye button at work: it shrinks the controls (and the magazine strip, unless
// ammunition is infinite) away to leave the weapon alone on the screen, and brings them back.
// The eye itself stays. On the weapon screen's Parts.
#include <vector>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/view/bullet_strip.hpp"

namespace Varnexa {

class ControlsHider : public engine::Component {
public:
    // Seconds of the hide, show and strip scale tweens.
    float _timePlayAnim = 0.2f;
    engine::PictureRef _sprEyeOn;
    engine::PictureRef _sprEyeOff;
    engine::Ref<engine::Image> _iconEye;
    // The controls that shrink away when hidden.
    std::vector<engine::Ref<engine::RectTransform>> _rectAnim;
    engine::Ref<BulletStrip> _strip;
    // The controls are hidden (kept across showings).
    bool isHide = false;

    // Hides the controls when shown, shows them when hidden, and the eye says which.
    void Toggle();
    // Scales the controls (and the strip, unless ammunition is infinite) to `scale`.
    void OnAnimHide(float scale);
};

}  // namespace Varnexa
