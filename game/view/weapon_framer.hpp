#pragma once
// Frames the weapon shown in the weapon screen's open play area: scales the weapons' holder and
// places the weapon centred in the area, clear of the skins column, again whenever the weapon,
// the screen or the area changed. On the weapon screen's Parts, where its late-frame step runs
// right after the view's.
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/rect.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/view/skin_column.hpp"
#include "game/view/weapon_cache.hpp"

namespace Varnexa {

class WeaponFramer : public engine::Component {
public:
    // The open play area, clear of every control, that the weapon is framed in.
    engine::Ref<engine::RectTransform> _weaponArea;
    engine::Ref<WeaponCache> _weapons;
    engine::Ref<SkinColumn> _skins;
    // Canvas units between the play area and the fire modes below it.
    float _weaponAreaGap = 20;
    // A weapon framed as large as the play area allows fills this share of it, so it never
    // touches the controls around it.
    float _areaFill = 0.8f;
    // A weapon without a WeaponFraming is drawn at the scale that shows a long gun this share of
    // the screen's width, shorter weapons in proportion.
    float _weaponWidthShare = 0.85f;
    // World width of a long gun's pictures at scale 1: the weapon drawn at _weaponWidthShare.
    float _longGunWidth = 5.6f;

    // The play area ends just above the fire modes `modes`, or reaches down over their place
    // when they are not shown.
    void ReachDownTo(const engine::RectTransform& modes, bool modesShown);

protected:
    void LateUpdate() override;

private:
    // Scales the holder and places `gun` centred in the play area, clear of `keepOut` (screen
    // pixels, width 0 for none).
    void FrameWeapon(engine::GameObject& gun, const engine::Rect& areaOnScreen, const engine::Rect& keepOut);

    // What the weapon was last framed for.
    struct Framing {
        engine::GameObject* gun = nullptr;
        engine::Rect area;
        engine::Rect keepOut;
        float cameraSize = 0;
        bool operator==(const Framing&) const = default;
    };
    Framing _framed;
};

}  // namespace Varnexa
