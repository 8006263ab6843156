/*
 * Creates views on demand, keeps them, and cross-fades from one to the next. SwitchView finds or
 * makes the target, records it as current, sets it up and passes both views to ShowView, whose
 * callbacks finish the job when the fades end. OnInit should come first, since it loads the
 * templates that OnGetView copies from.
 */
#include "game/view/base/view_mgr.hpp"

#include "engine/core/templates.hpp"
#include "engine/core/world.hpp"
#include "engine/trace/trace.hpp"
#include "game/screen/screen_template.hpp"

namespace Varnexa {

namespace {
void TraceView(const std::string& name, const char* phase) {
    if (engine::Trace::On()) engine::Trace::Event("view").Field("name", name).Field("phase", phase);
}
}  // namespace

void ViewMgr::OnInit() {
    for (ViewIndex index : ViewConfig::viewIndices) {
        std::string name(ToString(index));
        dic_prefabs[name] = engine::Templates::Load("View\\" + name);
    }
    SwitchView(ViewIndex::EmptyView, nullptr, nullptr);
}

BaseView* ViewMgr::OnGetView(ViewIndex index) {
    auto found = dictionary_View.find(index);
    // An entry whose view has been destroyed tests false, so the view is made again and the entry
    // replaced.
    if (found != dictionary_View.end() && found->second) return found->second.Get();

    std::string name(ToString(index));
    auto cached = dic_prefabs.find(name);
    BaseView& view = CopyScreenTemplate<BaseView>(gameObject().world(),
                                                  cached != dic_prefabs.end() ? cached->second : nullptr,
                                                  "View/" + name, anchorView.Get(), "ViewMgr", "BaseView");
    dictionary_View[index] = engine::Ref<BaseView>(&view);
    return &view;
}

std::string ViewMgr::NameOf(const BaseView& view) const {
    return ScreenName(dictionary_View, view);
}

void ViewMgr::SwitchView(ViewIndex viewIndex, std::shared_ptr<ParamView> param, ActionObject callBack) {
    BaseView* target = OnGetView(viewIndex);
    // The param and callback of such a repeated request are dropped.
    if (_nowView && _nowView.Get() == target) return;
    BaseView* previous = _nowView.Get();
    // Recorded before On_Setup, so nowView() already returns the new view there; the old one had
    // to be saved first.
    _nowView = engine::Ref<BaseView>(target);
    TraceView(NameOf(*target), "setup");
    target->On_Setup(std::move(param));
    ShowView(*target, previous, std::move(callBack));
}

void ViewMgr::ShowView(BaseView& _current, BaseView* _hide, ActionObject callBack) {
    if (_hide) {
        std::string name = NameOf(*_hide);
        engine::Ref<BaseView> hide(_hide);
        TraceView(name, "hide");
        // Both fades run at once. Switching back within the 0.15 s makes the base animation stop
        // this fade along with its callback, so the returning view is not deactivated during its
        // fade-in.
        _hide->OnHide([hide, name] {
            if (BaseView* view = hide.Get()) view->gameObject().SetActive(false);
            TraceView(name, "hidden");
        });
    }
    // Follows On_Setup, so the view has its parameters before it becomes active.
    _current.gameObject().SetActive(true);
    std::string name = NameOf(_current);
    TraceView(name, "show");
    _current.OnShow([name, callBack = std::move(callBack)](const std::any& data) {
        TraceView(name, "shown");
        if (callBack) callBack(data);
    });
}

void ViewMgr::HideCurrentView(ActionObject callBack) {
    BaseView* current = _nowView.Get();
    if (!current) return;
    // Taken now because the view may be gone by the time the fade ends and the trace needs the
    // name.
    std::string name = NameOf(*current);
    engine::Ref<ViewMgr> self(this);
    TraceView(name, "hide");
    current->OnHide([self, name, callBack = std::move(callBack)] {
        ViewMgr* mgr = self.Get();
        if (!mgr) return;
        if (BaseView* view = mgr->_nowView.Get()) view->gameObject().SetActive(false);
        // Cleared before the callback, so a callback that calls SwitchView starts with no previous
        // view to fade out.
        mgr->_nowView.Reset();
        TraceView(name, "hidden");
        if (callBack) callBack(std::any());
    });
}

bool ViewMgr::IsView(ViewIndex index) {
    BaseView* view = OnGetView(index);
    return _nowView && _nowView.Get() == view;
}

}  // namespace Varnexa
