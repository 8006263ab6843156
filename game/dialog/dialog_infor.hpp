#pragma once
// The dialog of facts about the current weapon: its title and picture, where it comes from, when
// it was in service, when it was designed and how long it is.
#include <memory>
#include <string>
#include <utility>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/graphic.hpp"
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
    engine::Button* CloseButton() const override { return _btnExit.Get(); }
    engine::Ref<engine::Text> _title;
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::Text> _txtPlaceOfOrigin;
    engine::Ref<engine::Text> _txtInService;
    engine::Ref<engine::Text> _txtDesigned;
    engine::Ref<engine::Text> _txtLength;

    // Shows the facts of a DialogInforParam. Any other record (or none) is logged as an error
    // naming this dialog and leaves every widget blank rather than showing another weapon's facts.
    void OnSetup(std::shared_ptr<DialogParam> param) override;

protected:
    // Binds the close button.
    void Start() override;
};

}  // namespace Varnexa
