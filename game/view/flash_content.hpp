#pragma once
// The weapon screen's light-accessory panel: one button per accessory the weapon may carry, which
// mounts it on the weapon's matching rail, and a first button that takes it off again. At most one
// accessory is mounted; it comes from the pool and goes back there when replaced, removed or when
// the panel is disabled (leaving the screen), so it never outlives the screen.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/selectable.hpp"
#include "game/view/play_view.hpp"

namespace Varnexa {

class FlashContent : public engine::Component {
public:
    // The panel's list: child 0 removes the mounted accessory, children 1.. are accessory buttons.
    engine::Ref<engine::GameObject> _parentFlash;
    // The removing button, and the template copied for extra accessory buttons (a Button and an
    // Image).
    engine::Ref<engine::GameObject> _item;
    // Folds the panel in and out; shown only while the panel is enabled.
    engine::Ref<engine::Button> _btnFlash;
    bool _isShow = false;
    engine::Ref<PlayView> _playView;

    // The accessory templates of the weapon shown.
    std::vector<engine::Ref<engine::GameObject>> _flash;
    engine::Ref<engine::GameObject> currentGun;
    // The mounted accessory instance, or none.
    engine::Ref<engine::GameObject> currentLight;
    // The weapons' holder, the object tagged "GameController"; found at start when unset.
    engine::Ref<engine::GameObject> _gunParent;

    // Rebuilds the list for `_currentGun` with one button per template of `flash`. A weapon without
    // a direct "AccessoryLight" child, or no templates, shows only the removing button.
    void OnInit(engine::GameObject& _currentGun, const std::vector<engine::Ref<engine::GameObject>>& flash);
    // Folds the panel out (first press) or in over 0.2 s, from wherever a running fold left it.
    void OnShowOrHide();
    // Mounts accessory `index` of `_flash`; the one already mounted is only re-mounted.
    void OnSelect(size_t index);
    // Hands the mounted accessory back to the pool, if any.
    void OnRemoveLight();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Mount(const engine::GameObject& prefab);
};

}  // namespace Varnexa
