#pragma once
// The weapon screen: the chosen weapon (made once per run and reused), the magazine strip, the
// four fire-mode toggles, the skins column, the eye button that hides the controls, and the
// screen flash with the torch strobe on every flashing shot.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "game/core/observer.hpp"
#include "game/gameplay/pending_actions.hpp"
#include "game/gameplay/weapon.hpp"
#include "game/gameplay/weapon_topics.hpp"
#include "game/view/base/base_view.hpp"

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

    // Seconds of the hide, show and strip scale tweens.
    float _timePlayAnim = 0.2f;
    engine::PictureRef _sprEyeOn;
    engine::PictureRef _sprEyeOff;
    // The light-accessory panel's object; shown only for weapons with accessories.
    engine::Ref<engine::GameObject> _flashContent;
    // Full-screen flash overlay; its colour's opacity is animated.
    engine::Ref<engine::Image> _flashImg;
    engine::Ref<engine::Image> _iconEye;
    engine::Ref<engine::Button> _btnBack;
    engine::Ref<engine::Button> _btnHide;
    engine::Ref<engine::Button> _btnSetting;
    engine::Ref<engine::Button> _btnInfor;
    engine::Ref<engine::Toggle> _toggleSingle;
    engine::Ref<engine::Toggle> _toggleBurst;
    engine::Ref<engine::Toggle> _toggleAuto;
    engine::Ref<engine::Toggle> _toggleShake;
    // Column of skin buttons; each child carries a SkinGunButton.
    engine::Ref<engine::RectTransform> _tranOption;
    // The bullet strip; child i is the icon of bullet i.
    engine::Ref<engine::GameObject> _parentBullets;
    engine::Ref<engine::GameObject> _prefabsBullets;
    // The controls that shrink away when hidden.
    std::vector<engine::Ref<engine::RectTransform>> _rectAnim;
    // The weapon's name over the play area.
    engine::Ref<engine::Text> _txtName;
    // Shown while shake mode is on: what a shake and a tap do with the weapon shown.
    engine::Ref<engine::GameObject> _shakeHint;
    engine::Ref<engine::Text> _shakeHintText;
    // The strip's icon for a gun's round; a bomb's strip shows the bomb's own icon instead.
    engine::PictureRef _sprBullet;
    // The single-shot toggle's icon: a round for a gun, a tapping finger for a bomb, which a tap
    // sets off.
    engine::Ref<engine::Image> _iconSingle;
    engine::PictureRef _sprSingleGun;
    engine::PictureRef _sprSingleBomb;
    // Shown in the strip's place while ammunition is infinite.
    engine::Ref<engine::GameObject> _infinityBadge;
    // The open play area, clear of every control, that the weapon is framed in.
    engine::Ref<engine::RectTransform> _weaponArea;
    // The skins' dock at the lower right: beside the fire modes where the screen leaves room for
    // it there, above them otherwise. The weapon is framed clear of the column it holds.
    engine::Ref<engine::RectTransform> _skinDock;
    engine::Ref<engine::RectTransform> _fireModes;
    // Canvas units between the dock and the fire modes, and between the play area and them.
    float _skinDockGap = 10;
    float _weaponAreaGap = 20;
    // A weapon framed as large as the play area allows fills this share of it, so it never
    // touches the controls around it.
    float _areaFill = 0.8f;
    // A weapon without a WeaponFraming is drawn at the scale that shows a long gun this share of
    // the screen's width, shorter weapons in proportion.
    float _weaponWidthShare = 0.85f;
    // World width of a long gun's pictures at scale 1: the weapon drawn at _weaponWidthShare.
    float _longGunWidth = 5.6f;
    // Width ÷ height of one cell of the bullet strip (the icon with room beside it), for a gun's
    // rounds and for a bomb's charges.
    float _bulletCellAspect = 0.5f;
    float _bombCellAspect = 1.2f;
    // With reduced flashing on, the least real time, in seconds, between two flashes shown.
    float _reducedFlashGap = 1.0f / 3.0f;

    // Holder of the weapons: the object tagged "GameController", found at the first set-up.
    engine::Ref<engine::GameObject> _gunParent;
    // Every weapon made so far, by its NameWeapon; they stay under _gunParent for the run.
    std::map<std::string, engine::Ref<Weapon>> _weaponSpawn;
    // The controls are hidden (kept across showings).
    bool isHide = false;

    engine::GameObject* _currentGun() const { return _currentGunRef.Get(); }
    void _currentGun(engine::GameObject* gun) { _currentGunRef = engine::Ref<engine::GameObject>(gun); }

    // Index of the last visible bullet icon; -1 when the strip is empty.
    int NumberBulletActive() const { return _numberBulletActive; }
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
    // The torch on, 0.05 s, off, one frame. Torch failures are ignored.
    engine::Routine FlashMobile();
    // Stops the strobe and switches the torch off if the strobe left it on.
    void TorchOff();
    // Scales the controls (and the strip, unless ammunition is infinite) to `scale`.
    void OnAnimHide(float scale);

    const std::string& NameGun() const { return _nameGun; }
    engine::Button* BackButton() const override { return _btnBack.Get(); }

protected:
    // Wires the buttons, the toggles, the fire and flash topics and the infinity listener.
    void Start() override;
    // Leaving the screen (or the app) stops a strobe mid-flash: the torch must not stay lit.
    void OnDisable() override;
    void OnApplicationFocus(bool focus) override;
    // Frames the weapon in the play area again whenever the weapon, the screen or the area changed.
    void LateUpdate() override;
    // Drops the pending strip refill, which holds the view by pointer.
    void OnDestroy() override;

private:
    void OnBack();
    void OnHideClick();
    void OnInfor();
    void OnSetting();
    void BindToggle(engine::Toggle* toggle, const char* topic);
    // Places the first `count` icons of the strip in rows that fit the strip's rectangle.
    void ArrangeBullets(int count, float cellAspect);
    // Shows the controls that apply to the weapon's kind: a gun's four fire modes and rounds, a
    // bomb's tap and shake with its charges, nothing of either for the time bomb.
    void ShowControlsFor(const Weapon& weapon, const engine::PictureRef& icon, int count);
    // Scales the weapons' holder and places the current weapon centred in the play area, clear of
    // `keepOut` (screen pixels, width 0 for none).
    void FrameWeapon(engine::GameObject& gun, const engine::Rect& areaOnScreen, const engine::Rect& keepOut);
    // Docks the skins beside the fire modes when the safe area leaves room for them there.
    void PlaceSkinDock();

    engine::Ref<engine::GameObject> _currentGunRef;
    std::string _nameGun;
    engine::PictureRef _iconGun;
    int _numberBulletActive = -1;
    int _numberBulletFullArmor = 0;
    // Counts set-ups and hidings, so a strip refill only lands on the showing it was asked for.
    uint32_t _showing = 0;
    engine::RoutineHandle _flashRoutine;
    // Unscaled time of the last flash shown.
    double _lastFlashShown = -1e9;
    // The weapon shown has a magazine strip (the time bomb has none).
    bool _stripShown = true;
    // The strobe switched the torch on and has not switched it off yet.
    bool _torchLit = false;
    // What the weapon was last framed for.
    struct Framing {
        engine::GameObject* gun = nullptr;
        engine::Rect area;
        engine::Rect keepOut;
        float cameraSize = 0;
        bool operator==(const Framing&) const = default;
    };
    Framing _framed;
    PendingActions _stripRefill;
};

}  // namespace Varnexa
