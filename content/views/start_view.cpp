// View/StartView: the home view — a title, the scrolling weapon list and the settings button.
#include "game/view/start_view.hpp"
#include "content/ui_builder.hpp"
#include "content/views/views.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/scroll_rect.hpp"

namespace content {

void BuildStartView(engine::GameObject& root) {
    auto& animation = ViewFrame<Varnexa::ViewStartAnimation>(root);

    // Made first, so it lies under everything added to the root after it.
    ui::AddImage(ui::Stretched(root, "Background"), "", engine::Color::Hex(0x1b1f24));

    engine::GameObject& title = ui::Rect(root, "Title", {0, -120}, {900, 120});
    title.GetComponent<engine::RectTransform>()->anchorMin = {0.5f, 1};
    title.GetComponent<engine::RectTransform>()->anchorMax = {0.5f, 1};
    ui::AddText(title, "Volleytone", 72);

    engine::Button& setting =
        ui::AddButton(root, "BtnSetting", "Sprites/UI/settings.svg", "", {-90, -120}, {120, 120});
    auto* settingRect = setting.gameObject().GetComponent<engine::RectTransform>();
    settingRect->anchorMin = settingRect->anchorMax = {1, 1};

    // The list: a masked viewport below the title, and a content column that grows with its buttons.
    engine::GameObject& scroll = ui::Stretched(root, "ScrollView");
    // Only the top edge moves. The title, 120 tall and centred 120 below the top, ends at 180, so
    // the list starts 60 units beneath it.
    scroll.GetComponent<engine::RectTransform>()->SetOffsetMax({0, -240});
    engine::GameObject& viewport = ui::Stretched(scroll, "Viewport");
    viewport.AddComponent<engine::RectMask>();
    // The transparent picture gives the viewport a graphic to catch touches, so a drag can also
    // start in the gaps between rows.
    ui::AddImage(viewport, "", engine::Color::Clear());
    engine::GameObject& content = ui::Rect(viewport, "Content", {0, 0}, {0, 0});
    auto* contentRect = content.GetComponent<engine::RectTransform>();
    // Anchored to both top corners with no extra width, the content is as wide as the viewport;
    // the pivot on its top edge makes it grow downwards.
    contentRect->anchorMin = {0, 1};
    contentRect->anchorMax = {1, 1};
    contentRect->pivot = {0.5f, 1};
    auto& list = content.AddComponent<engine::VerticalLayoutGroup>();
    list.padding = {60, 60, 20, 40};
    list.spacing = 24;
    // Rows keep their own heights, and the fitter sizes the content to their sum: three rows of
    // 220 would need 20 + 3 * 220 + 2 * 24 + 40 = 768 units.
    list.childControlHeight = false;
    content.AddComponent<engine::ContentSizeFitter>().verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    auto& scrollRect = scroll.AddComponent<engine::ScrollRect>();
    scrollRect.horizontal = false;
    scrollRect.viewport = engine::Ref<engine::RectTransform>(viewport.GetComponent<engine::RectTransform>());
    scrollRect.content = engine::Ref<engine::RectTransform>(contentRect);

    auto& view = root.AddComponent<Varnexa::StartView>();
    view.viewIndex = Varnexa::ViewIndex::StartView;
    view.baseViewAnimation = engine::Ref<Varnexa::BaseViewAnimation>(&animation);
}

}  // namespace content
