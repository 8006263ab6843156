/*
 * Fits a fixed set of skin buttons to the weapon's skins and picks the height at which their dock
 * stands. Show creates no buttons: it fills the column's existing children in picture order,
 * switches off the rest and resizes the column. PlaceDock is independent of the skins and compares
 * the safe area's width with the fire-mode row.
 */
#include "game/view/skin_column.hpp"

#include "engine/core/game_object.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "game/view/skin_gun_button.hpp"

namespace Varnexa {

namespace {
// The column's layout: the first button and each further one, in canvas units.
constexpr float kSkinFirstHeight = 348;
// One skin gives a column 348 high, three give 2 * 280 + 348 = 908.
constexpr float kSkinStep = 280;
// The column grows up from the bottom of its dock, beside no weapon.
constexpr engine::Vector2 kSkinColumnPosition{0, 0};
}  // namespace

void SkinColumn::Show(const std::vector<engine::PictureRef>* skins, engine::SpriteRenderer* target) {
    engine::RectTransform* column = _tranOption.Get();
    if (!column) return;
    engine::GameObject& columnObject = column->gameObject();
    size_t n = skins ? skins->size() : 0;
    // Has to return before the height is worked out: `n - 1` is unsigned and would wrap to a huge
    // number for 0.
    if (n == 0) {
        columnObject.SetActive(false);
        return;
    }
    columnObject.SetActive(true);
    for (size_t i = 0; i < n && i < columnObject.childCount(); ++i) {
        engine::GameObject* child = columnObject.GetChild(i);
        child->SetActive(true);
        if (auto* skin = child->GetComponent<SkinGunButton>()) {
            const engine::PictureRef& picture = (*skins)[i];
            skin->Icon(picture);
            skin->Target(target);
            // Looks up the same name that Icon stored as the button's key, so an unlock written by
            // a tap is found at the next showing. With ads off, nothing is locked.
            skin->IsLock(GameSettingMgr::_IsShowAds() && !engine::Prefs::HasKey(PictureName(picture)));
        }
    }
    column->SetSizeDelta({column->sizeDelta().x, static_cast<float>(n - 1) * kSkinStep + kSkinFirstHeight});
    column->SetAnchoredPosition(kSkinColumnPosition);
    for (size_t i = n; i < columnObject.childCount(); ++i) columnObject.GetChild(i)->SetActive(false);
}

void SkinColumn::PlaceDock() {
    engine::RectTransform* dock = _skinDock.Get();
    engine::RectTransform* modes = _fireModes.Get();
    engine::GameObject* parent = dock ? dock->gameObject().parent() : nullptr;
    engine::RectTransform* safe = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    // A missing dock leaves `safe` null too, so this test covers all three.
    if (!modes || !safe) return;
    // Canvas units of the dock's parent: the room between the fire modes and the safe edge.
    float room = safe->rect().width / 2 - modes->sizeDelta().x / 2;
    float besideModes = modes->anchoredPosition().y - modes->sizeDelta().y / 2;
    float aboveModes = modes->anchoredPosition().y + modes->sizeDelta().y / 2 + _skinDockGap;
    // With a dock 200 wide at scale 1, x = -20 and a gap of 10, 230 is needed. A safe width of
    // 1080 and a row 600 wide leave 540 - 300 = 240, so the dock stands beside the row.
    float needed =
        dock->sizeDelta().x * dock->gameObject().localScale().x - dock->anchoredPosition().x + _skinDockGap;
    float y = room >= needed ? besideModes : aboveModes;
    // Moves the dock only when the height differs, so repeated calls leave a placed dock alone.
    if (dock->anchoredPosition().y != y) dock->SetAnchoredPosition({dock->anchoredPosition().x, y});
}

engine::Rect SkinColumn::ScreenRect() const {
    engine::RectTransform* column = _tranOption.Get();
    if (!column || !column->gameObject().activeInHierarchy()) return {};
    return column->ScreenRect();
}

}  // namespace Varnexa
