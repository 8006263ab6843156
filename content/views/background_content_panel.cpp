// The background panel of View/PlayView: a fold button at the top of the screen and, hanging below
// it, a column with one button per background picture.
#include "game/view/background_content.hpp"

#include <string>

#include "content/ui_builder.hpp"
#include "content/views/play_panels.hpp"

namespace content {

namespace {
constexpr float kButton = 140;
constexpr int kBackgrounds = 4;
}  // namespace

Varnexa::BackgroundContent& BuildBackgroundContent(engine::GameObject& dock) {
    engine::Button& toggle =
        ui::AddButton(dock, "BtnBG", "Sprites/UI/backgrounds.svg", "", {0, 0}, {kButton, kButton});

    // Folded at the start: the first press unfolds it.
    engine::GameObject& panel = ui::FoldedColumn(dock, "BackgroundContent", {0, -160}, kButton + 20);

    engine::GameObject& item = ui::Rect(panel, "Item", {0, 0}, {kButton, kButton});
    auto& icon = item.AddComponent<engine::RawImage>();
    auto& button = item.AddComponent<engine::Button>();
    button.targetGraphic = engine::Ref<engine::Graphic>(&icon);

    auto& content = panel.AddComponent<Varnexa::BackgroundContent>();
    for (int i = 1; i <= kBackgrounds; ++i) {
        engine::PictureRef picture("Sprites/Backgrounds/bg_" + std::to_string(i) + ".svg");
        content._lstBGIcon.push_back(picture);
        content._lstBG.push_back(picture);
    }
    content._parentBg = engine::Ref<engine::GameObject>(&panel);
    content._item = engine::Ref<engine::GameObject>(&item);
    content._btnBG = engine::Ref<engine::Button>(&toggle);
    return content;
}

}  // namespace content
