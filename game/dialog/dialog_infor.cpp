/*
 * Fills the information dialog's widgets from the record given at setup and closes the dialog from
 * its exit button. OnSetup picks either the given facts or a blank record and runs the same
 * assignments for both, so nothing from an earlier weapon stays on screen.
 */
#include "game/dialog/dialog_infor.hpp"

#include "engine/core/log.hpp"
#include "game/dialog/base/dialog_manager.hpp"

namespace Varnexa {

namespace {

void SetText(const engine::Ref<engine::Text>& widget, const std::string& text) {
    if (engine::Text* t = widget.Get()) t->text = text;
}

}  // namespace

void DialogInfor::Start() {
    if (_btnExit) {
        _btnExit->onClick.AddListener([] {
            if (DialogManager* dialogs = DialogManager::Instance())
                dialogs->HideDialog(DialogIndex::DialogInfor);
        });
    }
}

void DialogInfor::OnSetup(std::shared_ptr<DialogParam> param) {
    // The cast gives null for a missing record as well as for one of another type, so one test
    // covers both.
    auto* facts = dynamic_cast<DialogInforParam*>(param.get());
    if (!facts) {
        engine::Log::Error(std::string("DialogInfor.OnSetup: ") +
                           (param ? "the record is not a DialogInforParam" : "no DialogInforParam given") +
                           "; the facts are left blank");
    }
    static const DialogInforParam blank;
    const DialogInforParam& shown = facts ? *facts : blank;
    SetText(_txtPlaceOfOrigin, shown._placeOfOrigin);
    SetText(_txtInService, shown._inService);
    SetText(_txtDesigned, shown._designed);
    SetText(_txtLength, shown._length);
    SetText(_title, shown._title);
    if (engine::Image* icon = _icon.Get()) icon->sprite = shown._icon.Path();
}

}  // namespace Varnexa
