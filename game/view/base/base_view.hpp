#pragma once
// The base of every full-screen view, and the fade that shows and hides it.
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/canvas.hpp"
#include "game/core/actions.hpp"
#include "game/view/base/view_index.hpp"

namespace engine {
class Button;
}  // namespace engine

namespace Varnexa {

// Fades a view's whole group in and out, on unscaled time with the default ease.
class BaseViewAnimation : public engine::Component {
public:
    // The group covering the whole view.
    engine::Ref<engine::CanvasGroup> canvasGroup;

    // Stops the group's running tweens without completing them, then fades it from where it is to
    // 1 over 0.25 s; then `callBack(none)`. Throws when canvasGroup is not set.
    virtual void On_ShowView(ActionObject callBack);
    // As On_ShowView, toward 0 over 0.15 s; then `callBack()`.
    virtual void On_HideView(Action callBack);

private:
    engine::CanvasGroup& Group() const;
};

class BaseView : public engine::Component {
public:
    // The view's own index, set on the template (the manager keys views by the requested index).
    ViewIndex viewIndex = ViewIndex::EmptyView;
    // Required: the component that fades this view.
    engine::Ref<BaseViewAnimation> baseViewAnimation;

    // Receives the switch's record before the view is shown; `param` may be null.
    virtual void On_Setup(std::shared_ptr<ParamView> param);
    // Called once the fade-in has completed; `data` is always empty.
    virtual void On_Show(const std::any& data);
    // Called once the fade-out has completed, before the view is deactivated.
    virtual void On_Hide();
    // The button the back key presses while this view is current; none here.
    virtual engine::Button* BackButton() const { return nullptr; }

    // Fades in; at the end calls `callBack(data)` (if set) and then On_Show(data).
    void OnShow(ActionObject callBack);
    // Fades out; at the end calls On_Hide() and then `callBack()` (if set).
    void OnHide(Action callBack);

private:
    BaseViewAnimation& Animation() const;
};

// The blank placeholder view.
class EmptyView : public BaseView {};

// The home view's fade: exactly the base fade.
class ViewStartAnimation : public BaseViewAnimation {};

}  // namespace Varnexa
