#pragma once
// The background panel: one button per background picture; a tap shows that picture behind the
// weapons (through BGController::OnBGChange). The choice lasts for the run and is not stored.
#include <vector>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/selectable.hpp"

namespace Varnexa {

class BackgroundContent : public engine::Component {
public:
    // One icon per background, in list order.
    std::vector<engine::PictureRef> _lstBGIcon;
    // The backgrounds, in the order of the icons.
    std::vector<engine::PictureRef> _lstBG;
    // The panel's list.
    engine::Ref<engine::GameObject> _parentBg;
    // The first background button, copied for the others (a Button and a RawImage).
    engine::Ref<engine::GameObject> _item;
    // Folds the panel in and out.
    engine::Ref<engine::Button> _btnBG;
    bool _isShow = false;

    // Makes one button per icon that has a background; icons beyond the backgrounds get none
    // (and an error naming the panel).
    void OnInit();
    // Folds the panel out (first press) or in over 0.2 s, from wherever a running fold left it.
    void OnShowOrHide();

protected:
    void Start() override;
};

}  // namespace Varnexa
