// View/PlayView: the weapon screen — back, eye, information and settings buttons, the weapon's
// name, the magazine strip, the open play area the weapon is framed in, the skins column, the four
// fire-mode toggles and the full-screen flash over the play area.
// View/BulletIcon: one icon of the magazine strip.
#include "content/ads/ads_content.hpp"
#include "content/ui_builder.hpp"
#include "content/views/play_panels.hpp"
#include "content/views/views.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/templates.hpp"
#include "engine/ui/layout.hpp"
#include "game/ads/banner_space.hpp"
#include "game/screen/my_safe_area.hpp"
#include "game/view/play_view.hpp"
#include "game/view/skin_gun_button.hpp"

namespace content {

namespace {
constexpr int kSkinButtons = 3;
// Canvas units of the layout, from the safe area's edges.
constexpr float kStripHeight = 130;
constexpr float kWeaponAreaTop = 450;                    // below the top row, the name and the strip
constexpr float kFireModesTop = 310;                     // the fire-mode row's upper edge
constexpr float kSkinScale = 0.55f;                      // the skin column is drawn at this size
constexpr float kSkinColumnMost = 2 * 280 + 348;         // three skins
constexpr float kWeaponAreaBottom = kFireModesTop + 20;  // the view frames the weapon clear of the skins

engine::RectTransform& Anchor(engine::GameObject& object, engine::Vector2 anchor) {
    auto* rect = object.GetComponent<engine::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    return *rect;
}

engine::Toggle& FireToggle(engine::GameObject& parent, const char* name, const char* icon, float x,
                           engine::ToggleGroup& group) {
    engine::GameObject& object = ui::Rect(parent, name, {x, 0}, {200, 200});
    auto& background = ui::AddImage(object, "Sprites/UI/panel.svg", engine::Color::Hex(0x2b323b));
    engine::GameObject& check = ui::Stretched(object, "Checkmark");
    auto& mark = ui::AddImage(check, "Sprites/UI/panel.svg", engine::Color::Hex(0xf2b33d));
    mark.raycastTarget = false;
    engine::GameObject& picture = ui::Rect(object, "Icon", {0, 0}, {150, 150});
    ui::AddImage(picture, icon).raycastTarget = false;
    auto& toggle = object.AddComponent<engine::Toggle>();
    toggle.targetGraphic = engine::Ref<engine::Graphic>(&background);
    toggle.graphic = engine::Ref<engine::Graphic>(&mark);
    toggle.SetInitialIsOn(false);
    toggle.SetGroup(&group);
    return toggle;
}
// A holder at the top centre, `x` from the middle, for a fold button and its panel: shrinking it
// takes both away.
engine::GameObject& PanelDock(engine::GameObject& parent, const char* name, float x) {
    engine::GameObject& dock = ui::Rect(parent, name, {x, -120}, {140, 140});
    Anchor(dock, {0.5f, 1});
    return dock;
}
}  // namespace

void BuildBulletIcon(engine::GameObject& root) {
    root.SetLayer(engine::LayerMask::NameToLayer("UI"));
    root.AddComponent<engine::RectTransform>().SetSizeDelta({48, 40});
    auto& image = ui::AddImage(root, "Sprites/UI/bullet.svg");
    image.preserveAspect = true;
    image.raycastTarget = false;
}

void BuildPlayView(engine::GameObject& root) {
    auto& animation = ViewFrame(root);
    auto& view = root.AddComponent<Varnexa::PlayView>();
    view.viewIndex = Varnexa::ViewIndex::PlayView;
    view.baseViewAnimation = engine::Ref<Varnexa::BaseViewAnimation>(&animation);
    // The view's parts, on an object of their own that holds nothing: the searches that walk up
    // from a control (layout, fading) never pass them, and coming right after the view's fade
    // holder, their steps run right after the view's own.
    engine::GameObject& parts = ui::Rect(root, "Parts", {0, 0}, {0, 0});
    auto& strip = parts.AddComponent<Varnexa::BulletStrip>();
    auto& weapons = parts.AddComponent<Varnexa::WeaponCache>();
    auto& skins = parts.AddComponent<Varnexa::SkinColumn>();
    auto& hider = parts.AddComponent<Varnexa::ControlsHider>();
    auto& screenFlash = parts.AddComponent<Varnexa::ScreenFlash>();
    auto& framer = parts.AddComponent<Varnexa::WeaponFramer>();
    view._strip = hider._strip = engine::Ref<Varnexa::BulletStrip>(&strip);
    view._weapons = framer._weapons = engine::Ref<Varnexa::WeaponCache>(&weapons);
    view._skins = framer._skins = engine::Ref<Varnexa::SkinColumn>(&skins);
    view._hider = engine::Ref<Varnexa::ControlsHider>(&hider);
    view._flash = engine::Ref<Varnexa::ScreenFlash>(&screenFlash);
    view._framer = engine::Ref<Varnexa::WeaponFramer>(&framer);

    // The flash first, so that it lies under the controls; it never takes a touch from the play area.
    // It covers the whole screen, unsafe bands included.
    auto& flash = ui::AddImage(ui::Stretched(root, "Flash"), "", engine::Color(1, 1, 1, 0));
    flash.raycastTarget = false;
    screenFlash._flashImg = engine::Ref<engine::Image>(&flash);

    // Every control sits inside the screen's safe area, clear of notches and system bars.
    engine::GameObject& safe = ui::Stretched(root, "SafeArea");
    safe.AddComponent<Varnexa::MySafeArea>();
    safe.AddComponent<Varnexa::BannerSpace>()._bannerUnits = kBannerHeight;

    auto shrinks = [&hider](engine::GameObject& object) {
        hider._rectAnim.emplace_back(object.GetComponent<engine::RectTransform>());
    };
    auto corner = [&shrinks](engine::Button& button, engine::Vector2 anchor) {
        Anchor(button.gameObject(), anchor);
        shrinks(button.gameObject());
    };
    engine::Button& back = ui::AddButton(safe, "BtnBack", "Sprites/UI/back.svg", "", {90, -120}, {120, 120});
    corner(back, {0, 1});
    engine::Button& setting =
        ui::AddButton(safe, "BtnSetting", "Sprites/UI/settings.svg", "", {-90, -120}, {120, 120});
    corner(setting, {1, 1});
    engine::Button& infor =
        ui::AddButton(safe, "BtnInfor", "Sprites/UI/info.svg", "", {-240, -120}, {120, 120});
    corner(infor, {1, 1});
    // The eye stays where it is when the rest shrinks away.
    engine::Button& hide =
        ui::AddButton(safe, "BtnHide", "Sprites/UI/eye_on.svg", "", {240, -120}, {120, 120});
    Anchor(hide.gameObject(), {0, 1});
    view._btnBack = engine::Ref<engine::Button>(&back);
    view._btnSetting = engine::Ref<engine::Button>(&setting);
    view._btnInfor = engine::Ref<engine::Button>(&infor);
    view._btnHide = engine::Ref<engine::Button>(&hide);
    hider._iconEye = engine::Ref<engine::Image>(hide.gameObject().GetComponent<engine::Image>());
    hider._sprEyeOn = engine::PictureRef("Sprites/UI/eye_on.svg");
    hider._sprEyeOff = engine::PictureRef("Sprites/UI/eye_off.svg");

    // The weapon's name under the top row.
    engine::GameObject& name = ui::Rect(safe, "Name", {0, -250}, {900, 80});
    Anchor(name, {0.5f, 1});
    auto& nameText = ui::AddText(name, "", 54);
    nameText.raycastTarget = false;
    view._txtName = engine::Ref<engine::Text>(&nameText);
    shrinks(name);

    // The magazine: a band across the screen under the name; the view lays the icons out in rows
    // so that a whole magazine fits, a hundred rounds as well as five.
    engine::GameObject& bulletArea = ui::Rect(safe, "BulletArea", {0, -300}, {-80, kStripHeight});
    auto& areaRect = *bulletArea.GetComponent<engine::RectTransform>();
    areaRect.SetAnchorMin({0, 1});
    areaRect.SetAnchorMax({1, 1});
    areaRect.SetPivot({0.5f, 1});
    engine::GameObject& bullets = ui::Stretched(bulletArea, "Bullets");
    strip._parentBullets = engine::Ref<engine::GameObject>(&bullets);
    strip._prefabsBullets = engine::Templates::Load(kBulletIcon);
    strip._sprBullet = engine::PictureRef("Sprites/UI/bullet.svg");
    // Infinite ammunition shows its sign in the strip's place.
    engine::GameObject& infinity = ui::Rect(bulletArea, "Infinity", {0, 0}, {kStripHeight, kStripHeight});
    ui::AddImage(infinity, "Sprites/UI/infinity_on.svg").raycastTarget = false;
    infinity.SetActive(false);
    strip._infinityBadge = engine::Ref<engine::GameObject>(&infinity);
    shrinks(infinity);

    // The open play area between the strip and the controls at the bottom; the weapon is framed
    // in it, and taps there fire. The view lowers it where a weapon shows no fire modes.
    engine::GameObject& area = ui::Stretched(safe, "WeaponArea");
    area.GetComponent<engine::RectTransform>()->Stretch({0, kWeaponAreaBottom}, {0, -kWeaponAreaTop});
    framer._weaponArea = engine::Ref<engine::RectTransform>(area.GetComponent<engine::RectTransform>());

    // Skins: a column at the lower right, drawn smaller than its own units; the view sizes it to
    // the weapon's skins (it grows upwards), docks it beside the fire modes where the screen is
    // wide enough and above them otherwise, and frames the weapon clear of it.
    engine::GameObject& dock = ui::Rect(safe, "SkinDock", {-20, kFireModesTop + 20}, {248, kSkinColumnMost});
    auto& dockRect = *dock.GetComponent<engine::RectTransform>();
    dockRect.SetAnchors({1, 0}, {1, 0});
    dockRect.SetPivot({1, 0});
    dock.SetLocalScale({kSkinScale, kSkinScale, 1});
    skins._skinDock = engine::Ref<engine::RectTransform>(&dockRect);
    engine::GameObject& options = ui::Rect(dock, "Options", {0, 0}, {248, 348});
    auto& optionsRect = *options.GetComponent<engine::RectTransform>();
    optionsRect.SetAnchors({0.5f, 0}, {0.5f, 0});
    optionsRect.SetPivot({0.5f, 0});
    auto& column = options.AddComponent<engine::VerticalLayoutGroup>();
    column.padding = {0, 0, 50, 50};
    column.spacing = 32;
    column.childControlHeight = false;
    column.childControlWidth = false;
    for (int i = 0; i < kSkinButtons; ++i) {
        engine::Button& button =
            ui::AddButton(options, "Skin", "Sprites/UI/panel.svg", "", {0, 0}, {248, 248});
        engine::GameObject& picture = ui::Rect(button.gameObject(), "Picture", {0, 0}, {220, 150});
        auto& image = ui::AddImage(picture, "");
        image.preserveAspect = true;
        image.raycastTarget = false;
        engine::GameObject& lock = ui::Rect(button.gameObject(), "Lock", {80, 80}, {80, 80});
        ui::AddImage(lock, "Sprites/UI/ad_badge.svg").raycastTarget = false;
        lock.SetActive(false);
        auto& skin = button.gameObject().AddComponent<Varnexa::SkinGunButton>();
        skin._img = engine::Ref<engine::Image>(&image);
        skin._btn = engine::Ref<engine::Button>(&button);
        skin._lock = engine::Ref<engine::GameObject>(&lock);
    }
    skins._tranOption = engine::Ref<engine::RectTransform>(&optionsRect);
    shrinks(options);

    // What shake mode means, over the fire modes while it is on.
    engine::GameObject& hint = ui::Rect(safe, "ShakeHint", {40, kFireModesTop + 50}, {700, 80});
    auto& hintRect = *hint.GetComponent<engine::RectTransform>();
    hintRect.SetAnchors({0, 0}, {0, 0});
    hintRect.SetPivot({0, 0.5f});
    ui::AddImage(hint, "Sprites/UI/panel.svg", engine::Color(0.06f, 0.07f, 0.08f, 0.8f)).raycastTarget =
        false;
    // The view says what a shake and a tap do with the weapon shown.
    auto& hintText = ui::AddText(ui::Stretched(hint, "Text"), "", 30);
    hintText.raycastTarget = false;
    hint.SetActive(false);
    view._shakeHint = engine::Ref<engine::GameObject>(&hint);
    view._shakeHintText = engine::Ref<engine::Text>(&hintText);
    shrinks(hint);

    // Fire modes along the bottom edge.
    engine::GameObject& modes = ui::Rect(safe, "FireModes", {0, 200}, {900, 220});
    Anchor(modes, {0.5f, 0});
    view._fireModes = skins._fireModes =
        engine::Ref<engine::RectTransform>(modes.GetComponent<engine::RectTransform>());
    auto& group = modes.AddComponent<engine::ToggleGroup>();
    view._toggleSingle = engine::Ref<engine::Toggle>(
        &FireToggle(modes, "ToggleSingle", "Sprites/UI/fire_single.svg", -345, group));
    view._toggleBurst = engine::Ref<engine::Toggle>(
        &FireToggle(modes, "ToggleBurst", "Sprites/UI/fire_burst.svg", -115, group));
    view._toggleAuto =
        engine::Ref<engine::Toggle>(&FireToggle(modes, "ToggleAuto", "Sprites/UI/fire_auto.svg", 115, group));
    view._toggleShake = engine::Ref<engine::Toggle>(
        &FireToggle(modes, "ToggleShake", "Sprites/UI/fire_shake.svg", 345, group));
    view._toggleSingle->SetInitialIsOn(true);
    view._iconSingle = engine::Ref<engine::Image>(
        view._toggleSingle->gameObject().FindChild("Icon")->GetComponent<engine::Image>());
    view._sprSingleGun = engine::PictureRef("Sprites/UI/fire_single.svg");
    view._sprSingleBomb = engine::PictureRef("Sprites/UI/fire_tap.svg");
    shrinks(modes);

    // The light-accessory and background panels, folded, along the top edge, last so that an
    // unfolded panel lies over the rest; each shrinks away with its fold button.
    engine::GameObject& lights = PanelDock(safe, "LightDock", -90);
    view._flashContent = engine::Ref<engine::GameObject>(&BuildFlashContent(lights).gameObject());
    shrinks(lights);
    engine::GameObject& backgrounds = PanelDock(safe, "BackgroundDock", 90);
    BuildBackgroundContent(backgrounds);
    shrinks(backgrounds);
}

}  // namespace content
