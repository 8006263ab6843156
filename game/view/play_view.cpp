/*
 * Binds the weapon screen's buttons, toggles and shot topics, and prepares the screen for each
 * weapon it is given. Start makes the lasting connections, while On_Setup reads the weapon
 * template, decides which controls apply and hands the work to the part components. Toggles send
 * the chosen fire mode out as a topic, and shots come back as topics that take an icon off the
 * strip or set off the flash. Many references are optional and tested before use, but On_Setup
 * refuses to run without the strip and the weapon cache.
 */
#include "game/view/play_view.hpp"

#include <stdexcept>

#include "engine/render/sprite_renderer.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/ads/admob_ads.hpp"
#include "game/data/data_path.hpp"
#include "game/data/data_trigger.hpp"
#include "game/dialog/base/dialog_manager.hpp"
#include "game/dialog/dialog_infor.hpp"
#include "game/gameplay/bomb_weapon.hpp"
#include "game/gameplay/timber_bomb_weapon.hpp"
#include "game/sound/sound_mgr.hpp"
#include "game/view/base/view_mgr.hpp"
#include "game/view/flash_content.hpp"
#include "game/view/play_view_param.hpp"

namespace Varnexa {

using Base::DesignPattern::Observer;

namespace {
void PlayClick() {
    if (SoundMgr* sound = SoundMgr::Instance()) sound->OnPlayClickSound();
}

// What shake mode does, by kind of weapon: a gun fires only on a shake, a bomb goes off on either.
constexpr const char* kGunShakeHint = "Shake the phone to fire. Taps don't fire.";
constexpr const char* kBombShakeHint = "Shake the phone or tap to set it off.";
}  // namespace

void PlayView::Start() {
    if (_btnBack) _btnBack->onClick.AddListener([this] { OnBack(); });
    if (_btnHide) _btnHide->onClick.AddListener([this] { OnHideClick(); });
    if (_btnInfor) _btnInfor->onClick.AddListener([this] { OnInfor(); });
    if (_btnSetting) _btnSetting->onClick.AddListener([this] { OnSetting(); });

    BindToggle(_toggleSingle.Get(), OnSingleChange);
    BindToggle(_toggleBurst.Get(), OnBurstChange);
    BindToggle(_toggleAuto.Get(), OnAutoChange);
    BindToggle(_toggleShake.Get(), OnShakeChange);
    if (_toggleShake) {
        // A second listener beside the one from BindToggle: the hint must follow the toggle both
        // ways, while the topic goes out only for "on".
        _toggleShake->onValueChanged.AddListener([this](bool on) {
            if (_shakeHint) _shakeHint->SetActive(on);
        });
    }

    if (Observer* bus = Observer::Instance()) {
        bus->AddObserver(OnFire, Observer::CallBackObsever::Of(this, &PlayView::OnFireFunc));
        bus->AddObserver(OnFlash, Observer::CallBackObsever::Of(this, &PlayView::OnFlashFunc));
    }
    DataTrigger::RegisterValueChange(DataPath::Infinity, ValueListener::Of(this, &PlayView::OnInfinity));
}

// The listener keeps the bare `topic` pointer, so the string must outlive the toggle. The
// WeaponTopics constants passed by Start do.
void PlayView::BindToggle(engine::Toggle* toggle, const char* topic) {
    if (!toggle) return;
    toggle->onValueChanged.AddListener([topic](bool on) {
        // A change of mode flips two toggles. Going from single to automatic publishes just the
        // automatic topic, because the single toggle's "off" stops here.
        if (!on) return;
        if (Observer* bus = Observer::Instance()) bus->Notify(topic);
    });
}

// Checks its input before it touches the screen, so a wrong param or a template without a Weapon
// throws while the previous weapon's controls still stand as they were.
void PlayView::On_Setup(std::shared_ptr<ParamView> param) {
    auto* play = dynamic_cast<PlayViewParam*>(param.get());
    if (!play) throw std::invalid_argument("PlayView: set up without a PlayViewParam");
    if (!play->_prefabs) throw std::invalid_argument("PlayView: the PlayViewParam names no weapon template");
    // Read from the template, because the kind, the name and the controls are settled before the
    // cache shows the weapon itself further down.
    Weapon* prefabWeapon = play->_prefabs->GetComponent<Weapon>();
    if (!prefabWeapon) {
        throw std::invalid_argument("PlayView: the weapon template '" + play->_prefabs->name() +
                                    "' has no Weapon component");
    }
    BulletStrip* strip = _strip.Get();
    WeaponCache* weapons = _weapons.Get();
    if (!strip || !weapons)
        throw std::logic_error("PlayView: the template lacks its strip or its weapon cache");
    strip->BeginShowing();
    strip->ShowIcons(play->numberBullet);
    ShowControlsFor(*prefabWeapon, play->iconGun, play->numberBullet);

    weapons->FindHolder();
    // Kept in the view because OnInfor needs the name and the icon long after this call has
    // returned.
    _nameGun = prefabWeapon->_data.NameWeapon;
    _iconGun = play->iconGun;
    strip->Load(play->numberBullet);
    if (_txtName) _txtName->text = _nameGun;
    // From here on the work is on the weapon actually shown, not its template: accessories attach
    // to it and skins change its renderer.
    engine::GameObject& gun = weapons->Show(*play->_prefabs, _nameGun);

    // The light-accessory panel, only for weapons that carry accessories.
    if (engine::GameObject* panel = _flashContent.Get()) {
        // The panel's state doubles as the test on the next line: it is active only if the
        // optional holds a list with entries, so `*play->_flash` is never read when absent.
        panel->SetActive(play->_flash && !play->_flash->empty());
        if (auto* flashContent = panel->GetComponent<FlashContent>(); flashContent && panel->activeSelf())
            flashContent->OnInit(gun, *play->_flash);
    }
    // Missing skins are passed as null, which SkinColumn::Show treats like an empty list: it hides
    // the column.
    if (SkinColumn* skins = _skins.Get())
        skins->Show(play->_skin ? &*play->_skin : nullptr, gun.GetComponent<engine::SpriteRenderer>());
    strip->ShowInfinity();

    // Single mode; on the very first showing the listeners do not exist yet and the weapon's
    // own enable step provides it.
    if (_toggleSingle) _toggleSingle->SetIsOn(true);
    // Switching these off publishes no topic, since BindToggle's listeners ignore "off". For the
    // shake toggle, the extra listener from Start takes the hint away.
    if (_toggleAuto) _toggleAuto->SetIsOn(false);
    if (_toggleBurst) _toggleBurst->SetIsOn(false);
    if (_toggleShake) _toggleShake->SetIsOn(false);
}

void PlayView::On_Show(const std::any&) {
    if (AdmobAds* admob = AdmobAds::Instance()) admob->OnInit();
}

void PlayView::On_Hide() {
    if (BulletStrip* strip = _strip.Get()) strip->HideIcons();
}

// Both accessors go straight to the cache, so the view holds no second pointer to the weapon that
// could disagree with it.
engine::GameObject* PlayView::_currentGun() const {
    return _weapons ? _weapons->Current() : nullptr;
}

void PlayView::_currentGun(engine::GameObject* gun) {
    if (_weapons) _weapons->Current(gun);
}

// Without a strip the answer is -1 as well, the same as for an empty one.
int PlayView::NumberBulletActive() const {
    return _strip ? _strip->NumberBulletActive() : -1;
}

void PlayView::NumberBulletActive(int value) {
    if (_strip) _strip->NumberBulletActive(value);
}

// A screen without a ControlsHider counts as not hidden, so its buttons keep answering.
bool PlayView::IsHidden() const {
    return _hider && _hider->isHide;
}

void PlayView::OnBack() {
    if (IsHidden()) return;
    // The callback may run after an ad, when the view could be gone. It therefore holds a Ref and
    // does nothing once that reads null.
    engine::Ref<PlayView> self(this);
    auto back = [self] {
        PlayView* view = self.Get();
        if (!view) return;
        PlayClick();
        // The weapon has to be switched off here, because On_Hide clears only the bullet icons.
        if (engine::GameObject* gun = view->_currentGun()) gun->SetActive(false);
        if (ViewMgr* views = ViewMgr::Instance()) views->SwitchView(ViewIndex::StartView);
    };
    // With no ad manager the way back must still work, so the same callback runs at once.
    if (AdMgr* ads = AdMgr::Instance()) {
        ads->OnInterstitialView(back);
    } else {
        back();
    }
}

// The one button here that works while the controls are hidden: with an IsHidden test like the
// others, nothing on it could bring them back.
void PlayView::OnHideClick() {
    if (ControlsHider* hider = _hider.Get()) hider->Toggle();
    PlayClick();
}

// Origin, service, designer and length come from the Weapon on the object shown, name and icon
// from the last On_Setup. With no weapon shown, a tap gives only the click sound.
void PlayView::OnInfor() {
    if (IsHidden()) return;
    engine::GameObject* gun = _currentGun();
    Weapon* weapon = gun ? gun->GetComponent<Weapon>() : nullptr;
    if (weapon) {
        const WeaponData& data = weapon->_data;
        auto param = std::make_shared<DialogInforParam>(_nameGun, _iconGun, data.PlaceOfOrigin,
                                                        data.InService, data.Designed, data.Length);
        if (DialogManager* dialogs = DialogManager::Instance())
            dialogs->ShowDialog(DialogIndex::DialogInfor, param);
    }
    PlayClick();
}

void PlayView::OnSetting() {
    if (IsHidden()) return;
    if (DialogManager* dialogs = DialogManager::Instance()) dialogs->ShowDialog(DialogIndex::DialogSetting);
    PlayClick();
}

void PlayView::OnAnimHide(float scale) {
    if (ControlsHider* hider = _hider.Get()) hider->OnAnimHide(scale);
}

// The value passed in is not read. The strip gets the hider's animation time, so both parts must
// be present.
void PlayView::OnInfinity(const std::any&) {
    if (_strip && _hider) _strip->OnInfinity(_hider->_timePlayAnim);
}

// Uses `_strip` without a test, so call it only after On_Setup has made sure that the strip
// exists.
void PlayView::ShowControlsFor(const Weapon& weapon, const engine::PictureRef& icon, int count) {
    // Traced by kind: a gun fails both tests and keeps the row with all four toggles. A bomb keeps
    // the row but loses burst and automatic, which leaves single and shake. A time bomb loses the
    // whole row.
    bool timer = dynamic_cast<const TimberBombWeapon*>(&weapon) != nullptr;
    bool bomb = dynamic_cast<const BombWeapon*>(&weapon) != nullptr;
    // The time bomb is set on its own clock: no magazine, no fire modes.
    _strip->ShowFor(bomb, timer, icon, count);
    if (engine::RectTransform* modes = _fireModes.Get()) {
        // Set both ways, since the screen is reused: a gun shown after a time bomb needs its row
        // back.
        modes->gameObject().SetActive(!timer);
        // Without fire modes the play area reaches down to where they would be.
        if (WeaponFramer* framer = _framer.Get()) framer->ReachDownTo(*modes, !timer);
    }
    // A bomb goes off on a tap in every mode, on a shake as well in shake mode: burst and
    // automatic fire mean nothing for it.
    for (engine::Toggle* toggle : {_toggleBurst.Get(), _toggleAuto.Get()}) {
        // Only the toggle's object is switched here. Its value is cleared at the end of On_Setup,
        // so a hidden mode does not stay selected.
        if (toggle) toggle->gameObject().SetActive(!bomb && !timer);
    }
    if (_shakeHintText) _shakeHintText->text = bomb ? kBombShakeHint : kGunShakeHint;
    if (_iconSingle) _iconSingle->sprite = (bomb ? _sprSingleBomb : _sprSingleGun).Path();
}

void PlayView::OnFireFunc(ObserverParam*) {
    if (BulletStrip* strip = _strip.Get()) strip->OnFire();
}

void PlayView::OnFlashFunc(ObserverParam*) {
    if (ScreenFlash* flash = _flash.Get()) flash->OnFlash();
}

}  // namespace Varnexa
