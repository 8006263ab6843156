#pragma once
// The weapon screen's magazine strip: one icon per round (a bomb's charges show the bomb's own
// icon), laid out in rows that fit a whole magazine, emptied shot by shot and refilled a second
// after the last; the infinity badge stands in its place while ammunition is infinite. The icons
// are made once and reused for every smaller magazine. On the weapon screen's Parts.
#include <cstdint>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "game/gameplay/pending_actions.hpp"

namespace Varnexa {

class BulletStrip : public engine::Component {
public:
    // The strip; child i is the icon of bullet i.
    engine::Ref<engine::GameObject> _parentBullets;
    engine::Ref<engine::GameObject> _prefabsBullets;
    // The strip's icon for a gun's round; a bomb's strip shows the bomb's own icon instead.
    engine::PictureRef _sprBullet;
    // Shown in the strip's place while ammunition is infinite.
    engine::Ref<engine::GameObject> _infinityBadge;
    // Width ÷ height of one cell of the strip (the icon with room beside it), for a gun's rounds
    // and for a bomb's charges.
    float _bulletCellAspect = 0.5f;
    float _bombCellAspect = 1.2f;

    // A new showing begins: a refill still pending for an earlier one is void.
    void BeginShowing() { ++_showing; }
    // Shows the first `count` icons, making those a smaller magazine did not need.
    void ShowIcons(int count);
    // Shows the strip for a weapon of this kind (none for the time bomb) with `count` icons of
    // `bombIcon` (a bomb) or of _sprBullet (a gun), in rows that fit the strip.
    void ShowFor(bool bomb, bool timeBomb, const engine::PictureRef& bombIcon, int count);
    // A full magazine of `count` rounds.
    void Load(int count);
    // The strip at full size, or gone with the badge in its place while ammunition is infinite;
    // at once.
    void ShowInfinity();
    // Hides every icon and ends the showing.
    void HideIcons();

    // Index of the last visible icon; -1 when the strip is empty.
    int NumberBulletActive() const { return _numberBulletActive; }
    // Lower: hides the icons above `value`. Higher: shows every icon of the magazine.
    void NumberBulletActive(int value);
    // One shot: one icon less; the emptied strip refills 1 s later, on the same showing only.
    void OnFire();
    // The infinite-ammunition setting changed: the strip scales away (on) or back (off) over
    // `seconds`, and the badge follows.
    void OnInfinity(float seconds);
    // The controls shrink to `scale` over `seconds`: the strip with them, unless ammunition is
    // infinite (it is gone then).
    void ScaleWithControls(float scale, float seconds);

protected:
    // Drops the pending refill, which holds the strip by pointer.
    void OnDestroy() override;

private:
    void ArrangeIcons(int count, float cellAspect);

    int _numberBulletActive = -1;
    int _numberBulletFullArmor = 0;
    // Counts showings and hidings, so a refill only lands on the showing it was asked for.
    uint32_t _showing = 0;
    // The weapon shown has a strip (the time bomb has none).
    bool _stripShown = true;
    PendingActions _stripRefill;
};

}  // namespace Varnexa
