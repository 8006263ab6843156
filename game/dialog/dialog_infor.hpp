#pragma once
// The dialog of facts about the current weapon (its behaviour comes with the dialogs' contents).
#include "engine/core/ref.hpp"
#include "engine/ui/selectable.hpp"
#include "game/dialog/base/base_dialog.hpp"

namespace Varnexa {

class DialogInfor : public BaseDialog {
public:
    engine::Ref<engine::Button> _btnExit;
};

}  // namespace Varnexa
