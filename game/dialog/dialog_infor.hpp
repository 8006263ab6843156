#pragma once
// The dialog of facts about the current weapon (its behaviour comes with the dialogs' contents).
#include <string>
#include <utility>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/selectable.hpp"
#include "game/dialog/base/base_dialog.hpp"

namespace Varnexa {

// What the weapon screen tells the information dialog about the weapon shown.
class DialogInforParam : public DialogParam {
public:
    std::string _title;
    engine::PictureRef _icon;
    std::string _placeOfOrigin;
    std::string _inService;
    std::string _designed;
    std::string _length;

    DialogInforParam() = default;
    DialogInforParam(std::string title, engine::PictureRef icon, std::string placeOfOrigin,
                     std::string inService, std::string designed, std::string length)
        : _title(std::move(title)),
          _icon(std::move(icon)),
          _placeOfOrigin(std::move(placeOfOrigin)),
          _inService(std::move(inService)),
          _designed(std::move(designed)),
          _length(std::move(length)) {}
};

class DialogInfor : public BaseDialog {
public:
    engine::Ref<engine::Button> _btnExit;
};

}  // namespace Varnexa
