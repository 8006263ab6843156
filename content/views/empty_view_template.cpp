// View/EmptyView: the blank placeholder shown from start-up until the home view.
#include "content/views/views.hpp"

namespace content {

void BuildEmptyView(engine::GameObject& root) {
    auto& animation = ViewFrame(root);
    auto& view = root.AddComponent<Varnexa::EmptyView>();
    view.viewIndex = Varnexa::ViewIndex::EmptyView;
    view.baseViewAnimation = engine::Ref<Varnexa::BaseViewAnimation>(&animation);
}

}  // namespace content
