#pragma once
// The base of every dialog, and its show and hide animations: a pop (scale from nothing to full
// size, unscaled time) or a fade of its group (scaled time).
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/core/actions.hpp"
#include "game/dialog/base/dialog_index.hpp"

namespace engine {
class Button;
}  // namespace engine

namespace Varnexa {

class BaseDialogAnimation : public engine::Component {
public:
    // Runs the ad manager's interstitial check before the show animation.
    bool isShowInterWhenShow = false;

    // Pops in (scale 0 → 1 over 0.25 s, unscaled time), after the interstitial check when
    // isShowInterWhenShow is set; then `callBack(none)`.
    virtual void OnShowView(ActionObject callBack);
    // Shrinks to scale 0 over 0.25 s, unscaled time; then `callBack()`.
    virtual void OnHideView(Action callBack);

protected:
    // Takes the object's own rectangle.
    void Awake() override;
    // Each activation starts the dialog at scale 0.
    void OnEnable() override;
    // The object scaled (the rectangle's, else this component's own).
    engine::GameObject& Scaled() const;

    engine::Ref<engine::RectTransform> _rectTransform;

private:
    void PopIn(ActionObject callBack);
};

// Fades the dialog's group instead of scaling it, on scaled time, with no interstitial check.
class BaseDialogAnimFade : public BaseDialogAnimation {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;

    // Restores full size (the enable step left it at 0), then fades the group from where it is to
    // 1 over 0.25 s; then `callBack(none)`. Throws when canvasGroup is not set.
    void OnShowView(ActionObject callBack) override;
    // Fades the group to 0 over 0.25 s; then `callBack()`.
    void OnHideView(Action callBack) override;
};

class BaseDialog : public engine::Component {
public:
    // The dialog's own index, set on the template (the manager does not read it).
    DialogIndex index = DialogIndex::DialogSetting;
    // Required: the component that animates this dialog.
    engine::Ref<BaseDialogAnimation> baseDialogAnimation;

    // Receives the show's record; `param` may be null.
    virtual void OnSetup(std::shared_ptr<DialogParam> param);
    // Called when the show animation has completed.
    virtual void OnShowComplete();
    // Called when the hide animation has completed.
    virtual void OnHideComplete();
    // The button the back key presses while this dialog is up (its close button); none here.
    virtual engine::Button* CloseButton() const { return nullptr; }

    // Animates in; at the end `callBack(data)` (if set) and then OnShowComplete().
    void On_Show(ActionObject callBack);
    // Animates out; at the end `callBack()` (if set) and then OnHideComplete().
    void On_Hide(Action callBack);

private:
    BaseDialogAnimation& Animation() const;
};

}  // namespace Varnexa
