#pragma once
// The numbered dialogs, the dialogs preloaded (none), and the base of the records handed to a
// dialog when it is shown.
#include <array>
#include <cstdint>
#include <string_view>

namespace Varnexa {

enum class DialogIndex : int32_t {
    DialogSetting = 0,     // settings toggles
    DialogRate = 1,        // rating prompt; nothing in the app opens it
    DialogInfor = 2,       // weapon information
    DialogExit = 3,        // exit prompt; nothing in the app opens it
    DialogGiftWeapon = 4,  // gift-weapon offer
};

// The dialog's name: its template's asset path is "Dialog/" + name. "" for a value with no name.
constexpr std::string_view ToString(DialogIndex index) {
    switch (index) {
        case DialogIndex::DialogSetting:
            return "DialogSetting";
        case DialogIndex::DialogRate:
            return "DialogRate";
        case DialogIndex::DialogInfor:
            return "DialogInfor";
        case DialogIndex::DialogExit:
            return "DialogExit";
        case DialogIndex::DialogGiftWeapon:
            return "DialogGiftWeapon";
    }
    return "";
}

struct DialogConfig {
    // Dialogs made ahead of use: none, every dialog is made on demand.
    static constexpr std::array<DialogIndex, 0> indices = {};
};

// Base of the per-show parameter records (DialogInforParam...). A show may pass none.
class DialogParam {
public:
    virtual ~DialogParam() = default;
};

}  // namespace Varnexa
