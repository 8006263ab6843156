/*
 * Makes dialogs on demand and decides which one is current, which ones count as shown and when
 * each is deactivated. currentDialog is the front one, dialogShows lists the shown ones, and
 * dicDialog keeps those made for reuse. A dialog passes through Bring, which raises it, activates
 * it and hands it its record, and then Show, which starts its animation. Hide plays the closing
 * animation, and its completion does the remaining work. Completions run later, so they look up
 * their Refs again before touching a dialog or the manager.
 */
#include "game/dialog/base/dialog_manager.hpp"

#include <algorithm>

#include "engine/core/templates.hpp"
#include "engine/core/world.hpp"
#include "engine/trace/trace.hpp"
#include "game/screen/screen_template.hpp"

namespace Varnexa {

namespace {
void TraceDialog(const std::string& name, const char* phase) {
    if (engine::Trace::On()) engine::Trace::Event("dialog").Field("name", name).Field("phase", phase);
}

// Removes the first match only. A dialog shown again while it was closing is listed twice, and the
// end of that closing must take away just the older entry.
void RemoveOne(std::vector<engine::Ref<BaseDialog>>& list, const BaseDialog* dialog) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const engine::Ref<BaseDialog>& d) { return d.Get() == dialog; });
    if (it != list.end()) list.erase(it);
}
}  // namespace

BaseDialog* DialogManager::OnGetDialog(DialogIndex dialogIndex) {
    auto found = dicDialog.find(dialogIndex);
    // An entry whose object is gone counts as absent; the new copy made below overwrites it.
    if (found != dicDialog.end() && found->second) return found->second.Get();
    BaseDialog& dialog = CopyScreenTemplate<BaseDialog>(gameObject().world(), nullptr,
                                                        "Dialog/" + std::string(ToString(dialogIndex)),
                                                        anchorView.Get(), "DialogManager", "BaseDialog");
    dicDialog[dialogIndex] = engine::Ref<BaseDialog>(&dialog);
    return &dialog;
}

std::string DialogManager::NameOf(const BaseDialog& dialog) const {
    return ScreenName(dicDialog, dialog);
}

void DialogManager::Bring(BaseDialog& dialog, std::shared_ptr<DialogParam> param) {
    dialog.gameObject().SetAsLastSibling();
    // Activation comes before OnSetup, so that OnEnable, where the animation sets scale 0, has run
    // by the time the dialog is filled in.
    dialog.gameObject().SetActive(true);
    TraceDialog(NameOf(dialog), "setup");
    dialog.OnSetup(std::move(param));
}

void DialogManager::Show(BaseDialog& dialog, ActionObject callBack) {
    // The name is looked up now and copied into the completion, which can then trace without
    // touching the dialog or this manager.
    std::string name = NameOf(dialog);
    TraceDialog(name, "show");
    dialog.On_Show([name, callBack = std::move(callBack)](const std::any& data) {
        TraceDialog(name, "shown");
        if (callBack) callBack(data);
    });
}

void DialogManager::Hide(BaseDialog& dialog, Action completion) {
    std::string name = NameOf(dialog);
    TraceDialog(name, "hide");
    dialog.On_Hide([name, completion = std::move(completion)] {
        // The completion runs before the trace, so when it reopens the dialog, the events come out
        // as "hide", "setup", "show", "hidden".
        if (completion) completion();
        TraceDialog(name, "hidden");
    });
}

void DialogManager::ShowDialog(DialogIndex index, std::shared_ptr<DialogParam> param, ActionObject callBack) {
    BaseDialog* current = currentDialog.Get();
    if (!current) {
        BaseDialog* dialog = OnGetDialog(index);
        // Set before Bring, so code run from OnSetup already sees this dialog as the current one.
        currentDialog = engine::Ref<BaseDialog>(dialog);
        Bring(*dialog, std::move(param));
        dialogShows.push_back(engine::Ref<BaseDialog>(dialog));
        StartCoroutine(ShowDialog(engine::Ref<BaseDialog>(dialog), nullptr, std::move(callBack), 1));
        return;
    }
    auto made = dicDialog.find(index);
    if (made != dicDialog.end() && made->second.Get() == current) {
        // Close and reopen with the new record; it stays current, active and listed.
        engine::Ref<DialogManager> self(this);
        engine::Ref<BaseDialog> reopened(current);
        // Bring is not used on this path: the object stays active, OnEnable does not run again,
        // and a pop-in starts from the scale 0 that the closing animation left. If the dialog is
        // not reopened, callBack never runs.
        Hide(*current, [self, reopened, param = std::move(param), callBack = std::move(callBack)] {
            DialogManager* mgr = self.Get();
            BaseDialog* dialog = mgr ? mgr->currentDialog.Get() : nullptr;
            // Hidden or replaced meanwhile: nothing to reopen, and the record is not another
            // dialog's to receive.
            if (!dialog || mgr->currentDialog != reopened) return;
            TraceDialog(mgr->NameOf(*dialog), "setup");
            dialog->OnSetup(param);
            mgr->Show(*dialog, callBack);
        });
        return;
    }
    // Made first, so a dialog that cannot be made leaves the shown one as it was.
    BaseDialog* dialog = OnGetDialog(index);
    // The replaced dialog leaves the list now, a frame before its closing animation starts; the
    // coroutine started below sees to its deactivation.
    RemoveOne(dialogShows, current);
    Bring(*dialog, std::move(param));
    currentDialog = engine::Ref<BaseDialog>(dialog);
    dialogShows.push_back(engine::Ref<BaseDialog>(dialog));
    StartCoroutine(ShowDialog(engine::Ref<BaseDialog>(dialog), engine::Ref<BaseDialog>(current),
                              std::move(callBack), 1));
}

engine::Routine DialogManager::ShowDialog(engine::Ref<BaseDialog> _current, engine::Ref<BaseDialog> _hide,
                                          ActionObject callBack, int type) {
    // Both Refs are looked up after this wait, since either dialog may go away during the frame.
    // When nothing was current, _hide is null and the hiding half is skipped.
    co_await engine::NextFrame();
    if (type == 1) {
        if (BaseDialog* current = _current.Get()) Show(*current, callBack);
        if (BaseDialog* hide = _hide.Get()) {
            Hide(*hide, [_hide] {
                if (BaseDialog* h = _hide.Get()) h->gameObject().SetActive(false);
            });
        }
        co_return;
    }
    if (BaseDialog* hide = _hide.Get()) {
        engine::Ref<DialogManager> self(this);
        Hide(*hide, [self, _hide, _current, callBack] {
            if (BaseDialog* h = _hide.Get()) h->gameObject().SetActive(false);
            DialogManager* mgr = self.Get();
            if (BaseDialog* current = _current.Get(); mgr && current) mgr->Show(*current, callBack);
        });
    }
}

void DialogManager::ShowDialogBack(DialogIndex index, std::shared_ptr<DialogParam> param,
                                   ActionObject callBack) {
    // There is no frame of waiting and no hiding here. The previous dialog stays listed and
    // visible behind but is no longer current, and hiding this one later leaves no dialog current
    // rather than going back to it.
    BaseDialog* dialog = OnGetDialog(index);
    currentDialog = engine::Ref<BaseDialog>(dialog);
    Bring(*dialog, std::move(param));
    Show(*dialog, std::move(callBack));
    dialogShows.push_back(engine::Ref<BaseDialog>(dialog));
}

void DialogManager::HideDialog(DialogIndex index, Action callBack) {
    auto found = dicDialog.find(index);
    if (found == dicDialog.end() || !found->second) {
        throw std::out_of_range("DialogManager.HideDialog: dialog '" + std::string(ToString(index)) +
                                "' was never shown");
    }
    BaseDialog* dialog = found->second.Get();
    // Cleared before the animation starts, so a ShowDialog during the closing takes the path for
    // no current dialog. That sets currentDialog again, which is how the completion below
    // recognises a new showing.
    if (currentDialog.Get() == dialog) currentDialog.Reset();
    engine::Ref<DialogManager> self(this);
    engine::Ref<BaseDialog> ref(dialog);
    Hide(*dialog, [self, ref, callBack = std::move(callBack)] {
        BaseDialog* d = ref.Get();
        DialogManager* mgr = self.Get();
        // After a reopening while closing, the list holds this dialog twice; one entry goes and
        // the new showing keeps the other.
        if (mgr) RemoveOne(mgr->dialogShows, d);
        // Shown again while it was closing: the new showing keeps it up.
        bool reopened = mgr && mgr->currentDialog == ref;
        if (d && !reopened) d->gameObject().SetActive(false);
        if (callBack) callBack();
    });
}

void DialogManager::HideAllDialog() {
    currentDialog.Reset();
    for (const auto& ref : dialogShows) {
        BaseDialog* dialog = ref.Get();
        if (!dialog) continue;
        // The completion is null because the deactivation follows at once; only the "hidden" trace
        // and OnHideComplete are left for the end of the animation.
        Hide(*dialog, nullptr);
        dialog->gameObject().SetActive(false);
    }
    // A HideDialog still closing finds nothing to remove afterwards, which RemoveOne allows.
    dialogShows.clear();
}

std::string DialogManager::GetNameCurrentDialog() const {
    BaseDialog* dialog = currentDialog.Get();
    return dialog ? dialog->gameObject().name() : std::string();
}

}  // namespace Varnexa
