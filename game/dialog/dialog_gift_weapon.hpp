#pragma once
// The dialog of the gift-weapon offer (its behaviour comes with the dialogs' contents).
#include <cstdint>
#include <string>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/selectable.hpp"
#include "game/dialog/base/base_dialog.hpp"

namespace Varnexa {

// The offer the home view hands the gift dialog: one still-locked weapon.
class DialogGiftWeaponParam : public DialogParam {
public:
    std::string keyLock;  // the weapon's lock key
    std::string nameGun;  // its title
    engine::PictureRef iconGun;
    int32_t index = 0;  // its position in ConfigMgr::_recordsLockGun
};

class DialogGiftWeapon : public BaseDialog {
public:
    engine::Ref<engine::Button> _btnCancel;
};

}  // namespace Varnexa
