#pragma once
// The weapon screen: the chosen weapon (made once per run and reused), the magazine strip, the
// four fire-mode toggles, the skins column, the eye button that hides the controls, and the
// screen flash with the torch strobe on every flashing shot. The view wires the buttons, toggles
// and topics and sets the screen up for each weapon; its parts (strip, weapons, skins, hiding,
// flash, framing) do the work, each a component on the screen's template.
#include <any>
#include <memory>
#include <string>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "game/core/observer.hpp"
#include "game/gameplay/weapon.hpp"
#include "game/gameplay/weapon_topics.hpp"
#include "game/view/base/base_view.hpp"
#include "game/view/bullet_strip.hpp"
#include "game/view/controls_hider.hpp"
#include "game/view/screen_flash.hpp"
#include "game/view/skin_column.hpp"
#include "game/view/weapon_cache.hpp"
#include "game/view/weapon_framer.hpp"

namespace Varnexa {

class PlayView : public BaseView {
public:
    using ObserverParam = Base::DesignPattern::ObserverParam;

    // The topics the screen publishes (fire modes) and follows (shots), spelled where the weapons
    // spell them.
    static constexpr const char* OnSingleChange = WeaponTopics::OnSingleChange;
    static constexpr const char* OnBurstChange = WeaponTopics::OnBurstChange;
    static constexpr const char* OnAutoChange = WeaponTopics::OnAutoChange;
    static constexpr const char* OnShakeChange = WeaponTopics::OnShakeChange;
    static constexpr const char* OnFire = WeaponTopics::OnFire;
    static constexpr const char* OnFlash = WeaponTopics::OnFlash;

    // The light-accessory panel's object; shown only for weapons with accessories.
    engine::Ref<engine::GameObject> _flashContent;
    engine::Ref<engine::Button> _btnBack;
    engine::Ref<engine::Button> _btnHide;
    engine::Ref<engine::Button> _btnSetting;
    engine::Ref<engine::Button> _btnInfor;
    engine::Ref<engine::Toggle> _toggleSingle;
    engine::Ref<engine::Toggle> _toggleBurst;
    engine::Ref<engine::Toggle> _toggleAuto;
    engine::Ref<engine::Toggle> _toggleShake;
    // The single-shot toggle's icon: a round for a gun, a tapping finger for a bomb, which a tap
    // sets off.
    engine::Ref<engine::Image> _iconSingle;
    engine::PictureRef _sprSingleGun;
    engine::PictureRef _sprSingleBomb;
    // The fire-mode row (the time bomb has none).
    engine::Ref<engine::RectTransform> _fireModes;
    // The weapon's name over the play area.
    engine::Ref<engine::Text> _txtName;
    // Shown while shake mode is on: what a shake and a tap do with the weapon shown.
    engine::Ref<engine::GameObject> _shakeHint;
    engine::Ref<engine::Text> _shakeHintText;

    // The screen's parts, each a component of its own on the template.
    engine::Ref<BulletStrip> _strip;
    engine::Ref<WeaponCache> _weapons;
    engine::Ref<SkinColumn> _skins;
    engine::Ref<ControlsHider> _hider;
    engine::Ref<ScreenFlash> _flash;
    engine::Ref<WeaponFramer> _framer;

    // The weapon shown, or null.
    engine::GameObject* _currentGun() const;
    void _currentGun(engine::GameObject* gun);

    // Index of the last visible bullet icon; -1 when the strip is empty.
    int NumberBulletActive() const;
    // Lower: hides the icons above `value`. Higher: shows every icon of the magazine.
    void NumberBulletActive(int value);

    // `param` must be a PlayViewParam. Fills the strip, shows the weapon (made on its first
    // showing), the accessory panel and the skins, and resets the toggles to single mode.
    void On_Setup(std::shared_ptr<ParamView> param) override;
    void On_Show(const std::any& data) override;
    // Hides every bullet icon; the weapon stays active (the back button hides it).
    void On_Hide() override;

    // "OnFire": one icon less; the empty strip refills 1 s later.
    void OnFireFunc(ObserverParam* data);
    // "OnFlash": flashes the overlay and restarts the torch strobe.
    void OnFlashFunc(ObserverParam* data);
    // The infinite-ammunition setting changed: the strip scales away (on) or back (off).
    void OnInfinity(const std::any& value);
    // Scales the controls (and the strip, unless ammunition is infinite) to `scale`.
    void OnAnimHide(float scale);

    const std::string& NameGun() const { return _nameGun; }
    engine::Button* BackButton() const override { return _btnBack.Get(); }

protected:
    // Wires the buttons, the toggles, the fire and flash topics and the infinity listener.
    void Start() override;

private:
    void OnBack();
    void OnHideClick();
    void OnInfor();
    void OnSetting();
    void BindToggle(engine::Toggle* toggle, const char* topic);
    // Shows the controls that apply to the weapon's kind: a gun's four fire modes and rounds, a
    // bomb's tap and shake with its charges, nothing of either for the time bomb.
    void ShowControlsFor(const Weapon& weapon, const engine::PictureRef& icon, int count);
    bool IsHidden() const;

    std::string _nameGun;
    engine::PictureRef _iconGun;
};

}  // namespace Varnexa
