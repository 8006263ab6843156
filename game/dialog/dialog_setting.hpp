#pragma once
// The dialog of the settings toggles (its behaviour comes with the dialogs' contents).
#include "engine/core/ref.hpp"
#include "engine/ui/selectable.hpp"
#include "game/dialog/base/base_dialog.hpp"

namespace Varnexa {

class DialogSetting : public BaseDialog {
public:
    engine::Ref<engine::Button> _btnExit;
};

}  // namespace Varnexa
