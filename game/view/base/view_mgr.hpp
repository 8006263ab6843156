#pragma once
// Shows exactly one full-screen view at a time. Each view is made on first use as a copy of its
// template ("View/" + name), kept for the run, and switched with a cross-fade: the outgoing view
// fades out (0.15 s) and is deactivated, the incoming one is set up, activated and fades in
// (0.25 s), both on unscaled time.
//
// Trace: a `view` event {name, phase} for each step: "setup", "show" (activated, fading in),
// "shown" (fade-in done), "hide" (fading out), "hidden" (fade-out done, deactivated).
#include <map>
#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "game/core/actions.hpp"
#include "game/core/singleton.hpp"
#include "game/view/base/base_view.hpp"
#include "game/view/base/view_index.hpp"

namespace Varnexa {

class ViewMgr : public Base::DesignPattern::SingletonBehaviour<ViewMgr> {
public:
    // Parent of every view made (set in the scene).
    engine::Ref<engine::GameObject> anchorView;
    // Views made so far, by the index they were asked for; never shrinks.
    std::map<ViewIndex, engine::Ref<BaseView>> dictionary_View;
    // Templates loaded at start-up, by view name (absent: the template was missing).
    std::map<std::string, engine::Ref<engine::GameObject>> dic_prefabs;

    // Once, at start-up: loads the templates of ViewConfig::viewIndices, then switches to EmptyView.
    void OnInit();
    // Switches to `viewIndex` (made if needed): nothing at all when it is already the current view.
    // Sets it up with `param` while still inactive, fades the previous view out and this one in;
    // `callBack(none)` when the fade-in completes, before the view's On_Show. Throws when the view
    // cannot be made (missing template, no BaseView), before anything changes.
    void SwitchView(ViewIndex viewIndex, std::shared_ptr<ParamView> param = nullptr,
                    ActionObject callBack = nullptr);
    // Fades the current view out, then deactivates it, leaves no view current and calls
    // `callBack(none)`. Nothing (no callback) when no view is current.
    void HideCurrentView(ActionObject callBack = nullptr);
    // Whether `index` is the current view; makes that view (inactive) when it does not exist yet.
    bool IsView(ViewIndex index);
    // The view most recently switched to, or null.
    BaseView* nowView() const { return _nowView.Get(); }

private:
    BaseView* OnGetView(ViewIndex index);
    void ShowView(BaseView& _current, BaseView* _hide, ActionObject callBack);
    std::string NameOf(const BaseView& view) const;

    engine::Ref<BaseView> _nowView;
};

}  // namespace Varnexa
