// View/PlayView: the weapon screen — back, information and settings buttons over the play area.
#include "game/view/play_view.hpp"
#include "content/ui_builder.hpp"
#include "content/views/views.hpp"

namespace content {

void BuildPlayView(engine::GameObject& root) {
    auto& animation = ViewFrame(root);

    // Setting both anchors to one point makes the position passed to AddButton count from that
    // corner of the root instead of its centre.
    auto corner = [](engine::Button& button, engine::Vector2 anchor) {
        auto* rect = button.gameObject().GetComponent<engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = anchor;
    };
    corner(ui::AddButton(root, "BtnBack", "Sprites/UI/back.svg", "", {90, -120}, {120, 120}), {0, 1});
    corner(ui::AddButton(root, "BtnSetting", "Sprites/UI/settings.svg", "", {-90, -120}, {120, 120}), {1, 1});
    // Centred 240 units from the right edge, this button spans 180 to 300, leaving 30 units to the
    // settings button, which spans 30 to 150.
    corner(ui::AddButton(root, "BtnInfor", "Sprites/UI/info.svg", "", {-240, -120}, {120, 120}), {1, 1});

    auto& view = root.AddComponent<Varnexa::PlayView>();
    view.viewIndex = Varnexa::ViewIndex::PlayView;
    view.baseViewAnimation = engine::Ref<Varnexa::BaseViewAnimation>(&animation);
}

}  // namespace content
