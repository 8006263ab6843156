#include "game/flow/back_key.hpp"

#include "engine/input/input.hpp"
#include "engine/ui/selectable.hpp"
#include "game/dialog/base/dialog_manager.hpp"
#include "game/view/base/view_mgr.hpp"

namespace Varnexa {

void BackKey::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    engine::Button* button = nullptr;
    DialogManager* dialogs = DialogManager::Instance();
    if (BaseDialog* dialog = dialogs ? dialogs->currentDialog.Get() : nullptr) {
        button = dialog->CloseButton();
    } else if (ViewMgr* views = ViewMgr::Instance(); views && views->nowView()) {
        button = views->nowView()->BackButton();
    }
    // Only what a tap could press now: shown, enabled and not held back by a group above.
    if (button && button->IsInteractable()) button->onClick.Invoke();
}

}  // namespace Varnexa
