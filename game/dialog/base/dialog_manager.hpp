#pragma once
// Dialogs over the current view. Each dialog is made on first use as a copy of its template
// ("Dialog/" + name), kept, brought to the front, handed a record, and shown and hidden by its
// animation. Opening a dialog while another is open replaces it (ShowDialogBack stacks instead).
//
// Trace: a `dialog` event {name, phase} for each step: "setup", "show" (animating in), "shown",
// "hide" (animating out), "hidden" (hide animation done).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "game/core/actions.hpp"
#include "game/core/singleton.hpp"
#include "game/dialog/base/base_dialog.hpp"
#include "game/dialog/base/dialog_index.hpp"
#include "game/dialog/dialog_floating_text.hpp"

namespace Varnexa {

class DialogManager : public Base::DesignPattern::SingletonBehaviour<DialogManager> {
public:
    // The floating message line (set in the scene).
    engine::Ref<DialogFloatingText> _txtFloating;
    // Parent of every dialog made (set in the scene).
    engine::Ref<engine::GameObject> anchorView;
    // Dialogs made so far; never shrinks.
    std::map<DialogIndex, engine::Ref<BaseDialog>> dicDialog;
    // Dialogs shown, oldest first.
    std::vector<engine::Ref<BaseDialog>> dialogShows;
    // The front dialog, or none.
    engine::Ref<BaseDialog> currentDialog;

    // Shows `index` (made if needed) with `param`. With no dialog current it is set up now and
    // animates in one frame later. When it is the current one it animates out, is set up again and
    // animates back in, unless it was hidden or replaced while animating out. Otherwise it replaces the
    // current one: set up now, and one frame later it animates in while the other animates out and is then
    // deactivated. `callBack(none)` when the show animation completes. Throws when the dialog cannot be made,
    // before anything changes.
    void ShowDialog(DialogIndex index, std::shared_ptr<DialogParam> param = nullptr,
                    ActionObject callBack = nullptr);
    // Shows `index` in front of whatever is shown, at once, leaving the current dialog shown behind.
    void ShowDialogBack(DialogIndex index, std::shared_ptr<DialogParam> param, ActionObject callBack);
    // Hides `index`: no dialog is current any more if it was; when its animation ends it leaves
    // dialogShows, is deactivated (unless it was shown again meanwhile and is current) and
    // `callBack()` runs. Throws std::out_of_range, changing
    // nothing, for a dialog never made.
    void HideDialog(DialogIndex index, Action callBack = nullptr);
    // Leaves no dialog current, starts every shown dialog's hide animation and deactivates them now.
    void HideAllDialog();
    // The current dialog's object name, or "" when none is current.
    std::string GetNameCurrentDialog() const;

private:
    BaseDialog* OnGetDialog(DialogIndex dialogIndex);
    // After one frame: type 1 shows `_current` and hides `_hide` together; another type shows
    // `_current` once `_hide` has gone.
    engine::Routine ShowDialog(engine::Ref<BaseDialog> _current, engine::Ref<BaseDialog> _hide,
                               ActionObject callBack, int type);
    void Bring(BaseDialog& dialog, std::shared_ptr<DialogParam> param);
    void Show(BaseDialog& dialog, ActionObject callBack);
    void Hide(BaseDialog& dialog, Action completion);
    std::string NameOf(const BaseDialog& dialog) const;
};

}  // namespace Varnexa
