/*
 * Fades a view through its canvas group and runs the view's hooks when the fade ends. BaseView
 * passes a wrapped callback to its BaseViewAnimation, which starts the tween; completion then
 * reaches both the caller's callback and On_Show or On_Hide.
 */
#include "game/view/base/base_view.hpp"

#include <stdexcept>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_tweens.hpp"

namespace Varnexa {

engine::CanvasGroup& BaseViewAnimation::Group() const {
    engine::CanvasGroup* group = canvasGroup.Get();
    if (!group)
        throw std::runtime_error("BaseViewAnimation on '" + gameObject().Path() + "' has no canvasGroup");
    return *group;
}

void BaseViewAnimation::On_ShowView(ActionObject callBack) {
    engine::CanvasGroup& group = Group();
    // A fade in the other direction may still be running on this group; both would write its
    // alpha. The stopped fade's callback is dropped with it.
    engine::Tweens::Kill(group);
    engine::UITweens::DOFade(group, 1, 0.25f).SetUpdate(true).OnComplete([callBack = std::move(callBack)] {
        if (callBack) callBack(std::any());
    });
}

void BaseViewAnimation::On_HideView(Action callBack) {
    engine::CanvasGroup& group = Group();
    engine::Tweens::Kill(group);
    engine::UITweens::DOFade(group, 0, 0.15f).SetUpdate(true).OnComplete([callBack = std::move(callBack)] {
        if (callBack) callBack();
    });
}

void BaseView::On_Setup(std::shared_ptr<ParamView>) {}
void BaseView::On_Show(const std::any&) {}
void BaseView::On_Hide() {}

BaseViewAnimation& BaseView::Animation() const {
    BaseViewAnimation* animation = baseViewAnimation.Get();
    if (!animation) throw std::runtime_error("View '" + gameObject().Path() + "' has no baseViewAnimation");
    return *animation;
}

void BaseView::OnShow(ActionObject callBack) {
    // The fade outlives this call, so the view is held by a reference that can be tested at the
    // end rather than by a bare pointer.
    engine::Ref<BaseView> self(this);
    Animation().On_ShowView([self, callBack = std::move(callBack)](const std::any& data) {
        if (callBack) callBack(data);
        // Looked up only after the callback, which may itself have destroyed the view.
        if (BaseView* view = self.Get()) view->On_Show(data);
    });
}

void BaseView::OnHide(Action callBack) {
    engine::Ref<BaseView> self(this);
    Animation().On_HideView([self, callBack = std::move(callBack)] {
        // On_Hide runs first because the callback may deactivate the view, as ViewMgr's does.
        if (BaseView* view = self.Get()) view->On_Hide();
        if (callBack) callBack();
    });
}

}  // namespace Varnexa
