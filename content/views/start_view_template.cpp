// View/StartView: the home view — a title, the scrolling weapon list and the settings button.
// View/MiniGameButton: one row of that list.
#include "content/ads/ads_content.hpp"
#include "content/ui_builder.hpp"
#include "content/views/views.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/templates.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "game/ads/banner_space.hpp"
#include "game/screen/my_safe_area.hpp"
#include "game/view/mini_game_button.hpp"
#include "game/view/start_view.hpp"

namespace content {

namespace {
// A weapon row's margins and badge, in canvas units.
constexpr float kInset = 50;
constexpr float kBadge = 96;
constexpr float kTextLeft = kInset + 260 + 30;

// Anchors `object` vertically centred at the row's left (0) or right (1) edge.
void AnchorX(engine::GameObject& object, float x) {
    auto* rect = object.GetComponent<engine::RectTransform>();
    rect->SetAnchors({x, 0.5f}, {x, 0.5f});
}

// A text line `height` tall, `y` above the row's middle, from beside the picture to the badge.
engine::GameObject& TextColumn(engine::GameObject& row, const char* name, float y, float height) {
    engine::GameObject& line = ui::Rect(row, name);
    auto* rect = line.GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0.5f});
    rect->SetAnchorMax({1, 0.5f});
    rect->SetPivot({0, 0.5f});
    rect->SetAnchoredPosition({kTextLeft, y});
    rect->SetSizeDelta({-(kTextLeft + kInset + kBadge + 20), height});
    return line;
}
}  // namespace

void BuildMiniGameButton(engine::GameObject& root) {
    root.SetLayer(engine::LayerMask::NameToLayer("UI"));
    auto& rect = root.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta({960, 220});
    auto& background = ui::AddImage(root, "Sprites/UI/button.svg", engine::Color::Hex(0x2b323b));
    auto& button = root.AddComponent<engine::Button>();
    button.targetGraphic = engine::Ref<engine::Graphic>(&background);

    auto decoration = [](engine::Graphic& graphic) -> engine::Graphic& {
        graphic.raycastTarget = false;
        return graphic;
    };
    // Everything is placed from the row's own edges, so nothing overhangs it on a narrow screen:
    // the picture at the left, the texts beside it, the lock badge at the right.
    engine::GameObject& icon = ui::Rect(root, "Icon", {kInset + 130, 0}, {260, 170});
    AnchorX(icon, 0);
    auto& iconImage = ui::AddImage(icon, "");
    iconImage.preserveAspect = true;
    decoration(iconImage);
    engine::GameObject& title = TextColumn(root, "Title", 30, 90);
    auto& titleText = ui::AddText(title, "", 52, engine::TextAnchor::MiddleLeft);
    // Long titles shrink to stay on one line.
    titleText.resizeTextForBestFit = true;
    titleText.resizeTextMinSize = 32;
    decoration(titleText);
    engine::GameObject& bullets = TextColumn(root, "Bullet", -50, 70);
    auto& bulletText =
        ui::AddText(bullets, "", 40, engine::TextAnchor::MiddleLeft, engine::Color::Hex(0xd3a43e));
    decoration(bulletText);
    engine::GameObject& lock = ui::Rect(root, "Lock", {-kInset - kBadge / 2, 0}, {kBadge, kBadge});
    AnchorX(lock, 1);
    decoration(ui::AddImage(lock, "Sprites/UI/lock.svg"));
    // How it unlocks: a small "ad" tag on the lock's lower left.
    engine::GameObject& ad = ui::Rect(lock, "Ad", {-kBadge / 2, -kBadge / 2 + 8}, {64, 40});
    decoration(ui::AddImage(ad, "", engine::Color::Hex(0xf2b33d)));
    decoration(ui::AddText(ui::Stretched(ad, "Text"), "ad", 30, engine::TextAnchor::MiddleCenter,
                           engine::Color::Hex(0x15171a)));
    lock.SetActive(false);

    auto& row = root.AddComponent<Varnexa::MiniGameButton>();
    row._txtTitle = engine::Ref<engine::Text>(&titleText);
    row._btnMiniGame = engine::Ref<engine::Button>(&button);
    row._imgIcon = engine::Ref<engine::Image>(&iconImage);
    row._txtBullet = engine::Ref<engine::Text>(&bulletText);
    row._lock = engine::Ref<engine::GameObject>(&lock);
}

void BuildStartView(engine::GameObject& root) {
    auto& animation = ViewFrame<Varnexa::ViewStartAnimation>(root);

    ui::AddImage(ui::Stretched(root, "Background"), "", engine::Color::Hex(0x1b1f24));
    // The title, the settings button and the list keep clear of notches and system bars.
    engine::GameObject& safe = ui::Stretched(root, "SafeArea");
    safe.AddComponent<Varnexa::MySafeArea>();
    safe.AddComponent<Varnexa::BannerSpace>()._bannerUnits = kBannerHeight;

    engine::GameObject& title = ui::Rect(safe, "Title", {0, -120}, {900, 120});
    title.GetComponent<engine::RectTransform>()->SetAnchorMin({0.5f, 1});
    title.GetComponent<engine::RectTransform>()->SetAnchorMax({0.5f, 1});
    ui::AddText(title, "Volleytone", 72);

    engine::Button& setting =
        ui::AddButton(safe, "BtnSetting", "Sprites/UI/settings.svg", "", {-90, -120}, {120, 120});
    auto* settingRect = setting.gameObject().GetComponent<engine::RectTransform>();
    settingRect->SetAnchors({1, 1}, {1, 1});

    // The list: a masked viewport below the title, and a content column that grows with its buttons.
    engine::GameObject& scroll = ui::Stretched(safe, "ScrollView");
    scroll.GetComponent<engine::RectTransform>()->SetOffsetMax({0, -240});
    engine::GameObject& viewport = ui::Stretched(scroll, "Viewport");
    viewport.AddComponent<engine::RectMask>();
    ui::AddImage(viewport, "", engine::Color::Clear());
    engine::GameObject& content = ui::Rect(viewport, "Content", {0, 0}, {0, 0});
    auto* contentRect = content.GetComponent<engine::RectTransform>();
    contentRect->SetAnchorMin({0, 1});
    contentRect->SetAnchorMax({1, 1});
    contentRect->SetPivot({0.5f, 1});
    auto& list = content.AddComponent<engine::VerticalLayoutGroup>();
    list.padding = {60, 60, 20, 40};
    list.spacing = 24;
    list.childControlHeight = false;
    content.AddComponent<engine::ContentSizeFitter>().verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    auto& scrollRect = scroll.AddComponent<engine::ScrollRect>();
    scrollRect.horizontal = false;
    scrollRect.viewport = engine::Ref<engine::RectTransform>(viewport.GetComponent<engine::RectTransform>());
    scrollRect.content = engine::Ref<engine::RectTransform>(contentRect);

    auto& view = root.AddComponent<Varnexa::StartView>();
    view.viewIndex = Varnexa::ViewIndex::StartView;
    view._prefabsButtonGame = engine::Templates::Load(kMiniGameButton);
    view._parentButtonGame = engine::Ref<engine::GameObject>(&content);
    view._btnSetting = engine::Ref<engine::Button>(&setting);
    view.baseViewAnimation = engine::Ref<Varnexa::BaseViewAnimation>(&animation);
}

}  // namespace content
