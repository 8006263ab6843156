/*
 * Gives views a common fading frame and ties each view, row and icon name to the function that
 * builds it.
 */
#include "content/views/views.hpp"

#include "content/ui_builder.hpp"
#include "engine/core/templates.hpp"
#include "engine/ui/canvas.hpp"
#include "game/view/base/view_index.hpp"

namespace content {

template <typename Animation>
Animation& ViewFrame(engine::GameObject& root) {
    ui::StretchRoot(root);
    auto& group = root.AddComponent<engine::CanvasGroup>();
    group.alpha = 0;
    engine::GameObject& holder = ui::Rect(root, "BaseViewAnimation");
    auto& animation = holder.AddComponent<Animation>();
    animation.canvasGroup = engine::Ref<engine::CanvasGroup>(&group);
    return animation;
}

// The template's body is visible only in this source file, so a view that uses another animation
// type needs its own instantiation here, or it will not link.
template Varnexa::BaseViewAnimation& ViewFrame<Varnexa::BaseViewAnimation>(engine::GameObject&);
template Varnexa::ViewStartAnimation& ViewFrame<Varnexa::ViewStartAnimation>(engine::GameObject&);

void RegisterViewTemplates() {
    using Varnexa::ViewIndex;
    // The name comes from the enumerator's text, so changing what ToString returns also changes
    // the name this template is found under.
    engine::Templates::Register("View/" + std::string(ToString(ViewIndex::EmptyView)), BuildEmptyView);
    engine::Templates::Register(kMiniGameButton, BuildMiniGameButton);
    engine::Templates::Register("View/" + std::string(ToString(ViewIndex::StartView)), BuildStartView);
    engine::Templates::Register(kBulletIcon, BuildBulletIcon);
    engine::Templates::Register("View/" + std::string(ToString(ViewIndex::PlayView)), BuildPlayView);
}

}  // namespace content
