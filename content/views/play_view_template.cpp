// View/PlayView: the weapon screen — back, eye, information and settings buttons, the magazine
// strip, the skins column, the four fire-mode toggles and the full-screen flash over the play area.
// View/BulletIcon: one icon of the magazine strip.
#include "content/ui_builder.hpp"
#include "content/views/play_panels.hpp"
#include "content/views/views.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/templates.hpp"
#include "engine/ui/layout.hpp"
#include "game/view/play_view.hpp"
#include "game/view/skin_gun_button.hpp"

namespace content {

namespace {
constexpr int kSkinButtons = 3;

engine::RectTransform& Anchor(engine::GameObject& object, engine::Vector2 anchor) {
    auto* rect = object.GetComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = anchor;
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
}  // namespace

void BuildBulletIcon(engine::GameObject& root) {
    root.SetLayer(engine::LayerMask::NameToLayer("UI"));
    root.AddComponent<engine::RectTransform>().sizeDelta = {48, 40};
    auto& image = ui::AddImage(root, "Sprites/UI/bullet.svg");
    image.preserveAspect = true;
    image.raycastTarget = false;
}

void BuildPlayView(engine::GameObject& root) {
    auto& animation = ViewFrame(root);
    auto& view = root.AddComponent<Varnexa::PlayView>();
    view.viewIndex = Varnexa::ViewIndex::PlayView;
    view.baseViewAnimation = engine::Ref<Varnexa::BaseViewAnimation>(&animation);

    // The flash first, so that it lies under the controls; it never takes a touch from the play area.
    auto& flash = ui::AddImage(ui::Stretched(root, "Flash"), "", engine::Color(1, 1, 1, 0));
    flash.raycastTarget = false;
    view._flashImg = engine::Ref<engine::Image>(&flash);

    auto corner = [&view](engine::Button& button, engine::Vector2 anchor) {
        Anchor(button.gameObject(), anchor);
        view._rectAnim.emplace_back(button.gameObject().GetComponent<engine::RectTransform>());
    };
    engine::Button& back = ui::AddButton(root, "BtnBack", "Sprites/UI/back.svg", "", {90, -120}, {120, 120});
    corner(back, {0, 1});
    engine::Button& setting =
        ui::AddButton(root, "BtnSetting", "Sprites/UI/settings.svg", "", {-90, -120}, {120, 120});
    corner(setting, {1, 1});
    engine::Button& infor =
        ui::AddButton(root, "BtnInfor", "Sprites/UI/info.svg", "", {-240, -120}, {120, 120});
    corner(infor, {1, 1});
    // The eye stays where it is when the rest shrinks away.
    engine::Button& hide =
        ui::AddButton(root, "BtnHide", "Sprites/UI/eye_on.svg", "", {240, -120}, {120, 120});
    Anchor(hide.gameObject(), {0, 1});
    view._btnBack = engine::Ref<engine::Button>(&back);
    view._btnSetting = engine::Ref<engine::Button>(&setting);
    view._btnInfor = engine::Ref<engine::Button>(&infor);
    view._btnHide = engine::Ref<engine::Button>(&hide);
    view._iconEye = engine::Ref<engine::Image>(hide.gameObject().GetComponent<engine::Image>());
    view._sprEyeOn = engine::PictureRef("Sprites/UI/eye_on.svg");
    view._sprEyeOff = engine::PictureRef("Sprites/UI/eye_off.svg");

    // The magazine: a column of icons down the left edge, clipped where a long belt would run off.
    engine::GameObject& bulletArea = ui::Rect(root, "BulletArea", {60, -260}, {80, 1300});
    auto& areaRect = Anchor(bulletArea, {0, 1});
    areaRect.pivot = {0.5f, 1};
    bulletArea.AddComponent<engine::RectMask>();
    engine::GameObject& bullets = ui::Stretched(bulletArea, "Bullets");
    auto& strip = bullets.AddComponent<engine::VerticalLayoutGroup>();
    strip.spacing = 4;
    strip.childControlHeight = false;
    strip.childControlWidth = false;
    view._parentBullets = engine::Ref<engine::GameObject>(&bullets);
    view._prefabsBullets = engine::Templates::Load(kBulletIcon);

    // Skins: a column on the right; the view sizes it to the weapon's skins.
    engine::GameObject& options = ui::Rect(root, "Options", {131, -35}, {248, 348});
    auto& optionsRect = Anchor(options, {0.5f, 0.5f});
    optionsRect.anchorMin = optionsRect.anchorMax = {0.75f, 0.5f};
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
    view._tranOption = engine::Ref<engine::RectTransform>(&optionsRect);
    view._rectAnim.emplace_back(&optionsRect);

    // Fire modes along the bottom edge.
    engine::GameObject& modes = ui::Rect(root, "FireModes", {0, 200}, {960, 220});
    Anchor(modes, {0.5f, 0});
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
    view._rectAnim.emplace_back(modes.GetComponent<engine::RectTransform>());

    // The light-accessory and background panels, folded, along the top edge.
    view._flashContent = engine::Ref<engine::GameObject>(&BuildFlashContent(root).gameObject());
    BuildBackgroundContent(root);
}

}  // namespace content
