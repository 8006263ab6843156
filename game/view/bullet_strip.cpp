/*
 * Shows a magazine as a strip of icons, one per round, and refills it after the last shot.
 * ShowIcons makes the icons, ShowFor picks their picture and layout, and Load sets the counters
 * that OnFire then runs down. ShowFor must come before ShowInfinity, because the badge depends on
 * the _stripShown flag it sets. HideIcons ends a showing and makes any refill still pending for it
 * harmless.
 */
#include "game/view/bullet_strip.hpp"

#include <string>

#include "engine/core/world.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/core/delayed_actions.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "game/view/play_layout.hpp"

namespace Varnexa {

// Reuses existing icons before making new ones: with three children and a count of five, three are
// activated and two are created. Children beyond the count keep their state, so a smaller magazine
// needs HideIcons first.
void BulletStrip::ShowIcons(int count) {
    engine::GameObject* strip = _parentBullets.Get();
    if (!strip) return;
    for (int i = 0; i < count; ++i) {
        if (strip->childCount() > static_cast<size_t>(i)) {
            strip->GetChild(static_cast<size_t>(i))->SetActive(true);
        } else if (_prefabsBullets) {
            gameObject().world().Instantiate(*_prefabsBullets, strip);
        }
    }
}

void BulletStrip::ShowFor(bool bomb, bool timeBomb, const engine::PictureRef& bombIcon, int count) {
    // The time bomb is set on its own clock: no magazine.
    _stripShown = !timeBomb;
    if (engine::GameObject* strip = _parentBullets.Get()) {
        strip->SetActive(_stripShown);
        const std::string& picture = bomb ? bombIcon.Path() : _sprBullet.Path();
        for (engine::GameObject* child : strip->children()) {
            // An empty path leaves the icon's present picture alone.
            if (auto* image = child->GetComponent<engine::Image>(); image && !picture.empty())
                image->sprite = picture;
        }
    }
    ArrangeIcons(count, bomb ? _bombCellAspect : _bulletCellAspect);
}

void BulletStrip::ArrangeIcons(int count, float cellAspect) {
    engine::GameObject* strip = _parentBullets.Get();
    auto* area = strip ? strip->GetComponent<engine::RectTransform>() : nullptr;
    // A count of zero leaves nothing to lay out, and the grid is not asked for.
    if (!area || count <= 0) return;
    engine::Vector2 size = area->size();
    BulletGrid grid = FitBulletGrid(count, size, cellAspect);
    // The rows are centred across the strip; the last one may be short.
    float left = (size.x - static_cast<float>(grid.columns) * grid.cellWidth) / 2;
    for (int i = 0; i < count && static_cast<size_t>(i) < strip->childCount(); ++i) {
        auto* icon = strip->GetChild(static_cast<size_t>(i))->GetComponent<engine::RectTransform>();
        if (!icon) continue;
        int row = i / grid.columns, column = i % grid.columns;
        // Anchoring to the strip's top left corner makes x grow to the right and rows go down as
        // negative y. The pivot is the icon's middle, hence the half cells below.
        icon->SetAnchors({0, 1}, {0, 1});
        icon->SetPivot({0.5f, 0.5f});
        icon->SetSizeDelta({grid.cellWidth, grid.cellHeight * 0.85f});
        // With a strip 100 wide and four columns of 20 by 30, left is 10; icon 5 is in row 1,
        // column 1, and lands at x 40, y -45. Its height is 25.5, which leaves a gap between rows.
        icon->SetAnchoredPosition({left + (static_cast<float>(column) + 0.5f) * grid.cellWidth,
                                   -(static_cast<float>(row) + 0.5f) * grid.cellHeight});
    }
}

void BulletStrip::Load(int count) {
    // Holds the index of the last lit icon, not a count: five rounds give 4, and -1 means empty.
    _numberBulletActive = count - 1;
    _numberBulletFullArmor = count;
}

void BulletStrip::ShowInfinity() {
    if (engine::GameObject* strip = _parentBullets.Get()) {
        // Scaled to nothing rather than deactivated, so the icons go on tracking shots and are
        // right when the strip returns.
        strip->SetLocalScale(GameSettingMgr::_Infinity() ? engine::Vector3::Zero() : engine::Vector3::One());
    }
    if (_infinityBadge) _infinityBadge->SetActive(_stripShown && GameSettingMgr::_Infinity());
}

void BulletStrip::HideIcons() {
    // A refill started earlier compares this number with the one it captured and then does
    // nothing.
    ++_showing;
    if (engine::GameObject* strip = _parentBullets.Get()) {
        for (engine::GameObject* child : strip->children()) child->SetActive(false);
    }
}

// Lowering hides just the icons in between: from 4 to 2 hides 3 and 4. Raising lights every icon
// of the full magazine whatever the value, as a refill needs. The lookup returns null outside the
// strip, so counters larger than the number of icons do no harm.
void BulletStrip::NumberBulletActive(int value) {
    engine::GameObject* strip = _parentBullets.Get();
    int current = _numberBulletActive;
    if (strip) {
        auto icon = [strip](int i) {
            return i >= 0 && static_cast<size_t>(i) < strip->childCount()
                       ? strip->GetChild(static_cast<size_t>(i))
                       : nullptr;
        };
        if (value < current) {
            for (int i = value + 1; i <= current; ++i) {
                if (engine::GameObject* child = icon(i)) child->SetActive(false);
            }
        } else if (value > current) {
            for (int i = 0; i < _numberBulletFullArmor; ++i) {
                if (engine::GameObject* child = icon(i)) child->SetActive(true);
            }
        }
    }
    _numberBulletActive = value;
}

void BulletStrip::OnFire() {
    // Shots fired while the strip waits for its refill are ignored, so only one refill is started
    // per magazine.
    if (_numberBulletActive == -1) return;
    NumberBulletActive(_numberBulletActive - 1);
    // Only the shot that empties the strip goes on: with five rounds, the fifth takes the index
    // from 0 to -1.
    if (_numberBulletActive != -1) return;
    if (!DelayedActions::Instance()) return;
    // After the screen was left (or shows another weapon) the strip belongs to a fresh magazine.
    _stripRefill.Start(
        1.0f,
        [this, showing = _showing] {
            if (_showing == showing) NumberBulletActive(_numberBulletFullArmor - 1);
        },
        "bullet strip refill");
}

// The animated form of ShowInfinity: the badge switches at once, and the strip shrinks or grows
// over the given seconds.
void BulletStrip::OnInfinity(float seconds) {
    if (_infinityBadge) _infinityBadge->SetActive(_stripShown && GameSettingMgr::_Infinity());
    if (!_parentBullets) return;
    engine::Tweens::DOScale(*_parentBullets, GameSettingMgr::_Infinity() ? 0.0f : 1.0f, seconds);
}

void BulletStrip::ScaleWithControls(float scale, float seconds) {
    // During infinity the strip is scaled to zero, and scaling it with the controls would bring it
    // back into view.
    if (!GameSettingMgr::_Infinity() && _parentBullets)
        engine::Tweens::DOScale(*_parentBullets, scale, seconds);
}

void BulletStrip::OnDestroy() {
    // The pending refill captured this object's address, so it must not run after the object is
    // gone.
    _stripRefill.CancelAll();
}

}  // namespace Varnexa
