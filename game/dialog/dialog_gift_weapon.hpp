#pragma once
// The dialog of the gift-weapon offer (its behaviour comes with the dialogs' contents).
#include "engine/core/ref.hpp"
#include "engine/ui/selectable.hpp"
#include "game/dialog/base/base_dialog.hpp"

namespace Varnexa {

class DialogGiftWeapon : public BaseDialog {
public:
    engine::Ref<engine::Button> _btnCancel;
};

}  // namespace Varnexa
