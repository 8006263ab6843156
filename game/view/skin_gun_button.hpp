#pragma once
// One skin of the weapon shown: a tap puts its picture on the weapon, after a rewarded ad while it
// is locked; the unlock is stored under the picture's name.
#include <string>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"

namespace Varnexa {

// A picture's name: its file name without the folder and the extension
// ("Sprites/Weapons/viper9_skin1.svg" gives "viper9_skin1").
std::string PictureName(const engine::PictureRef& picture);

class SkinGunButton : public engine::Component {
public:
    engine::Ref<engine::Image> _img;
    engine::Ref<engine::Button> _btn;
    engine::Ref<engine::GameObject> _lock;

    // The weapon's picture that the skin replaces.
    engine::SpriteRenderer* Target() const { return _target.Get(); }
    void Target(engine::SpriteRenderer* value) { _target = engine::Ref<engine::SpriteRenderer>(value); }
    // Shows the picture; its name is the key the unlock is stored under.
    void Icon(const engine::PictureRef& value);
    // Shows or hides the badge and rebinds the tap.
    void IsLock(bool value);

    bool Locked() const { return _locked; }
    const std::string& KeySkin() const { return _keySkin; }

    // Applies the skin, or asks for a rewarded ad first while it is locked.
    void OnClick();

private:
    void Apply();

    bool _locked = false;
    std::string _keySkin;
    engine::Ref<engine::SpriteRenderer> _target;
};

}  // namespace Varnexa
