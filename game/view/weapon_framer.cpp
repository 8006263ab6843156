/*
 * Fits the current weapon into the play area once per change rather than once per frame.
 * LateUpdate gathers what the framing depends on, compares it with the last set and calls
 * FrameWeapon only when something differs. FrameWeapon converts the screen rectangles to world
 * units, picks a preferred scale and leaves the final fit to FitWeapon.
 */
#include "game/view/weapon_framer.hpp"

#include <algorithm>

#include "engine/core/screen.hpp"
#include "engine/render/camera.hpp"
#include "game/view/play_layout.hpp"
#include "game/view/weapon_framing.hpp"

namespace Varnexa {

void WeaponFramer::ReachDownTo(const engine::RectTransform& modes, bool modesShown) {
    engine::RectTransform* area = _weaponArea.Get();
    if (!area) return;
    float half = modes.sizeDelta().y / 2;
    // With the modes at y 100, 60 high and a gap of 20, the area starts at 150 when they are shown
    // and at 70, their lower edge, when they are not.
    float bottom = modes.anchoredPosition().y + (modesShown ? half + _weaponAreaGap : -half);
    area->SetOffsetMin({area->offsetMin().x, bottom});
}

void WeaponFramer::LateUpdate() {
    WeaponCache* weapons = _weapons.Get();
    engine::GameObject* gun = weapons ? weapons->Current() : nullptr;
    engine::RectTransform* area = _weaponArea.Get();
    engine::Camera* camera = engine::Camera::main();
    if (!gun || !area || !camera || !weapons->_gunParent) return;
    SkinColumn* skins = _skins.Get();
    // The dock is placed before its rectangle is read, so the comparison below sees this frame's
    // position.
    if (skins) skins->PlaceDock();
    engine::Rect keepOut = skins ? skins->ScreenRect() : engine::Rect{};
    Framing now{gun, area->ScreenRect(), keepOut, camera->orthographicSize};
    if (now == _framed) return;
    _framed = now;
    FrameWeapon(*gun, now.area, now.keepOut);
}

void WeaponFramer::FrameWeapon(engine::GameObject& gun, const engine::Rect& areaOnScreen,
                               const engine::Rect& keepOut) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || engine::Screen::height() <= 0) return;
    // The camera looks along +z at the holder's plane from 10 units in front of it.
    auto toWorld = [camera](const engine::Rect& r) {
        engine::Vector3 low = camera->ScreenToWorldPoint({r.x, r.y, 10});
        engine::Vector3 high = camera->ScreenToWorldPoint({r.XMax(), r.YMax(), 10});
        return engine::Rect{low.x, low.y, high.x - low.x, high.y - low.y};
    };
    engine::Rect area = toWorld(areaOnScreen);
    float viewWidth = 2 * camera->orthographicSize * engine::Camera::aspect();
    // A window so low that the controls leave next to no room between them: the weapon is then
    // framed in the whole view rather than shrunk to a speck.
    float h = 2 * camera->orthographicSize;
    // Written as negated comparisons so that a NaN size also counts as cramped. With an
    // orthographic size of 4, h is 8 and an area 1 unit high or less is cramped.
    bool cramped = !(area.height > h / 8) || !(area.width > 0);
    if (cramped) {
        engine::Vector3 centre = camera->gameObject().position();
        area = {centre.x - viewWidth / 2, centre.y - h / 2, viewWidth, h};
    }
    engine::Rect bounds = DrawnBounds(gun);
    // With the default fields and a view 11.2 units wide, this gives 0.85 * 11.2 / 5.6 = 1.7.
    float preferred = _longGunWidth > 0 ? _weaponWidthShare * viewWidth / _longGunWidth : 1;
    if (const auto* framing = gun.GetComponent<WeaponFraming>(); framing && bounds.width > 0) {
        preferred = framing->_widthShare > 0
                        ? framing->_widthShare * viewWidth / bounds.width
                        : _areaFill * std::min(area.width / bounds.width,
                                               bounds.height > 0 ? area.height / bounds.height : 1e6f);
    }
    // A cramped view passes no keep-out rectangle, since the area then spans the whole view, skins
    // column included.
    WeaponFit fit =
        FitWeapon(bounds, area, preferred, cramped || keepOut.width <= 0 ? engine::Rect{} : toWorld(keepOut));
    _weapons->_gunParent->SetLocalScale({fit.scale, fit.scale, 1});
    gun.SetLocalPosition(fit.localPosition);
}

}  // namespace Varnexa
