/*
 * Shows and hides a dialog through a separate animation component and reports when each animation
 * ends. On_Show and On_Hide give the animation a completion, and the animation scales or fades the
 * object with a 0.25 s tween. At the end the caller's callback runs first and the dialog's own
 * hook second. Completions that may outlive the dialog hold a Ref and look it up again before use.
 */
#include "game/dialog/base/base_dialog.hpp"

#include <stdexcept>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_tweens.hpp"
#include "game/ads/ad_mgr.hpp"

namespace Varnexa {

void BaseDialogAnimation::Awake() {
    _rectTransform = engine::Ref<engine::RectTransform>(gameObject().GetComponent<engine::RectTransform>());
}

engine::GameObject& BaseDialogAnimation::Scaled() const {
    if (engine::RectTransform* rect = _rectTransform.Get()) return rect->gameObject();
    return gameObject();
}

void BaseDialogAnimation::OnEnable() {
    Scaled().SetLocalScale({0, 0, 0});
}

void BaseDialogAnimation::PopIn(ActionObject callBack) {
    // Unscaled time lets the dialog open even while the game's time scale is 0.
    engine::Tweens::DOScale(Scaled(), 1, 0.25f).SetUpdate(true).OnComplete([callBack = std::move(callBack)] {
        if (callBack) callBack(std::any());
    });
}

void BaseDialogAnimation::OnShowView(ActionObject callBack) {
    if (!isShowInterWhenShow) {
        PopIn(std::move(callBack));
        return;
    }
    // The ad check may call back after this dialog is gone, hence the Ref; in that case neither
    // the pop-in nor callBack runs.
    engine::Ref<BaseDialogAnimation> self(this);
    auto popIn = [self, callBack = std::move(callBack)] {
        if (BaseDialogAnimation* animation = self.Get()) animation->PopIn(callBack);
    };
    // Without an ad manager no interstitial can be shown: the check passes at once.
    if (AdMgr* ads = AdMgr::Instance()) {
        ads->OnInterstitialView(popIn);
    } else {
        popIn();
    }
}

void BaseDialogAnimation::OnHideView(Action callBack) {
    engine::Tweens::DOScale(Scaled(), 0, 0.25f).SetUpdate(true).OnComplete([callBack = std::move(callBack)] {
        if (callBack) callBack();
    });
}

void BaseDialogAnimFade::OnShowView(ActionObject callBack) {
    engine::CanvasGroup* group = canvasGroup.Get();
    if (!group)
        throw std::runtime_error("BaseDialogAnimFade on '" + gameObject().Path() + "' has no canvasGroup");
    Scaled().SetLocalScale({1, 1, 1});
    engine::UITweens::DOFade(*group, 1, 0.25f).OnComplete([callBack = std::move(callBack)] {
        if (callBack) callBack(std::any());
    });
}

void BaseDialogAnimFade::OnHideView(Action callBack) {
    engine::CanvasGroup* group = canvasGroup.Get();
    if (!group)
        throw std::runtime_error("BaseDialogAnimFade on '" + gameObject().Path() + "' has no canvasGroup");
    // Only alpha changes, so the object is still active and full size when the fade ends;
    // deactivating it is left to the callback.
    engine::UITweens::DOFade(*group, 0, 0.25f).OnComplete([callBack = std::move(callBack)] {
        if (callBack) callBack();
    });
}

void BaseDialog::OnSetup(std::shared_ptr<DialogParam>) {}
void BaseDialog::OnShowComplete() {}
void BaseDialog::OnHideComplete() {}

BaseDialogAnimation& BaseDialog::Animation() const {
    BaseDialogAnimation* animation = baseDialogAnimation.Get();
    // Throws instead of skipping the animation, since callers rely on its completion to go on.
    if (!animation)
        throw std::runtime_error("Dialog '" + gameObject().Path() + "' has no baseDialogAnimation");
    return *animation;
}

void BaseDialog::On_Show(ActionObject callBack) {
    engine::Ref<BaseDialog> self(this);
    Animation().OnShowView([self, callBack = std::move(callBack)](const std::any& data) {
        // The callback runs first and may destroy the dialog, so the Ref is looked up after it.
        if (callBack) callBack(data);
        if (BaseDialog* dialog = self.Get()) dialog->OnShowComplete();
    });
}

void BaseDialog::On_Hide(Action callBack) {
    engine::Ref<BaseDialog> self(this);
    Animation().OnHideView([self, callBack = std::move(callBack)] {
        // The callback may deactivate the dialog, as DialogManager's does, so OnHideComplete can
        // run on an inactive object.
        if (callBack) callBack();
        if (BaseDialog* dialog = self.Get()) dialog->OnHideComplete();
    });
}

}  // namespace Varnexa
