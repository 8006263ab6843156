#include "game/view/play_view.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/screen.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/device/torch.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_tweens.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/ads/admob_ads.hpp"
#include "game/core/delayed_actions.hpp"
#include "game/data/data_path.hpp"
#include "game/data/data_trigger.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "game/dialog/base/dialog_manager.hpp"
#include "game/dialog/dialog_infor.hpp"
#include "game/gameplay/bomb_weapon.hpp"
#include "game/gameplay/timber_bomb_weapon.hpp"
#include "game/sound/sound_mgr.hpp"
#include "game/view/base/view_mgr.hpp"
#include "game/view/flash_content.hpp"
#include "game/view/play_layout.hpp"
#include "game/view/play_view_param.hpp"
#include "game/view/skin_gun_button.hpp"
#include "game/view/weapon_framing.hpp"

namespace Varnexa {

using Base::DesignPattern::Observer;

namespace {
void PlayClick() {
    if (SoundMgr* sound = SoundMgr::Instance()) sound->OnPlayClickSound();
}

// Skin column layout: the first button and each further one, in canvas units.
constexpr float kSkinFirstHeight = 348;
constexpr float kSkinStep = 280;
// The column grows up from the bottom of its dock at the screen's lower right, beside no weapon.
constexpr engine::Vector2 kSkinColumnPosition{0, 0};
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

void PlayView::BindToggle(engine::Toggle* toggle, const char* topic) {
    if (!toggle) return;
    toggle->onValueChanged.AddListener([topic](bool on) {
        if (!on) return;
        if (Observer* bus = Observer::Instance()) bus->Notify(topic);
    });
}

void PlayView::On_Setup(std::shared_ptr<ParamView> param) {
    auto* play = dynamic_cast<PlayViewParam*>(param.get());
    if (!play) throw std::invalid_argument("PlayView: set up without a PlayViewParam");
    if (!play->_prefabs) throw std::invalid_argument("PlayView: the PlayViewParam names no weapon template");
    Weapon* prefabWeapon = play->_prefabs->GetComponent<Weapon>();
    if (!prefabWeapon) {
        throw std::invalid_argument("PlayView: the weapon template '" + play->_prefabs->name() +
                                    "' has no Weapon component");
    }
    engine::World& world = gameObject().world();
    ++_showing;  // a refill still pending for an earlier showing is void

    // 1. Bullet icons: reuse the ones made for a bigger magazine, make the missing ones.
    if (engine::GameObject* strip = _parentBullets.Get()) {
        for (int i = 0; i < play->numberBullet; ++i) {
            if (strip->childCount() > static_cast<size_t>(i)) {
                strip->GetChild(static_cast<size_t>(i))->SetActive(true);
            } else if (_prefabsBullets) {
                world.Instantiate(*_prefabsBullets, strip);
            }
        }
    }
    ShowControlsFor(*prefabWeapon, play->iconGun, play->numberBullet);

    // 2.-3.
    if (!_gunParent) _gunParent = engine::Ref<engine::GameObject>(world.FindWithTag("GameController"));
    if (!_gunParent)
        throw std::logic_error("PlayView: no object tagged \"GameController\" to hold the weapon");
    _nameGun = prefabWeapon->_data.NameWeapon;
    _iconGun = play->iconGun;
    _numberBulletActive = play->numberBullet - 1;
    _numberBulletFullArmor = play->numberBullet;
    if (_txtName) _txtName->text = _nameGun;

    // 4. The weapon: made once, then reused.
    auto spawned = _weaponSpawn.find(_nameGun);
    if (spawned != _weaponSpawn.end() && spawned->second) {
        _currentGun(&spawned->second->gameObject());
        _currentGun()->SetActive(true);
    } else {
        engine::GameObject& gun = world.Instantiate(*play->_prefabs, _gunParent.Get());
        _currentGun(&gun);
        gun.SetLocalPosition({0, 0, 0});
        _weaponSpawn[_nameGun] = engine::Ref<Weapon>(gun.GetComponent<Weapon>());
    }

    // 5. The light-accessory panel, only for weapons that carry accessories.
    if (engine::GameObject* panel = _flashContent.Get()) {
        panel->SetActive(play->_flash && !play->_flash->empty());
        if (auto* flashContent = panel->GetComponent<FlashContent>(); flashContent && panel->activeSelf())
            flashContent->OnInit(*_currentGun(), *play->_flash);
    }

    // 6. Skins.
    if (engine::RectTransform* column = _tranOption.Get()) {
        engine::GameObject& columnObject = column->gameObject();
        size_t n = play->_skin ? play->_skin->size() : 0;
        if (n > 0) {
            columnObject.SetActive(true);
            engine::SpriteRenderer* target = _currentGun()->GetComponent<engine::SpriteRenderer>();
            for (size_t i = 0; i < n && i < columnObject.childCount(); ++i) {
                engine::GameObject* child = columnObject.GetChild(i);
                child->SetActive(true);
                if (auto* skin = child->GetComponent<SkinGunButton>()) {
                    const engine::PictureRef& picture = (*play->_skin)[i];
                    skin->Icon(picture);
                    skin->Target(target);
                    skin->IsLock(GameSettingMgr::_IsShowAds() &&
                                 !engine::Prefs::HasKey(PictureName(picture)));
                }
            }
            column->sizeDelta = {column->sizeDelta.x,
                                 static_cast<float>(n - 1) * kSkinStep + kSkinFirstHeight};
            column->anchoredPosition = kSkinColumnPosition;
            for (size_t i = n; i < columnObject.childCount(); ++i) columnObject.GetChild(i)->SetActive(false);
        } else {
            columnObject.SetActive(false);
        }
    }

    // 7. The strip, or the badge that says ammunition is infinite.
    if (engine::GameObject* strip = _parentBullets.Get()) {
        strip->SetLocalScale(GameSettingMgr::_Infinity() ? engine::Vector3::Zero() : engine::Vector3::One());
    }
    if (_infinityBadge) _infinityBadge->SetActive(_stripShown && GameSettingMgr::_Infinity());

    // 8. Single mode; on the very first showing the listeners do not exist yet and the weapon's
    // own enable step provides it.
    if (_toggleSingle) _toggleSingle->SetIsOn(true);
    if (_toggleAuto) _toggleAuto->SetIsOn(false);
    if (_toggleBurst) _toggleBurst->SetIsOn(false);
    if (_toggleShake) _toggleShake->SetIsOn(false);
}

void PlayView::On_Show(const std::any&) {
    if (AdmobAds* admob = AdmobAds::Instance()) admob->OnInit();
}

void PlayView::On_Hide() {
    ++_showing;
    if (engine::GameObject* strip = _parentBullets.Get()) {
        for (engine::GameObject* child : strip->children()) child->SetActive(false);
    }
}

void PlayView::OnBack() {
    if (isHide) return;
    engine::Ref<PlayView> self(this);
    auto back = [self] {
        PlayView* view = self.Get();
        if (!view) return;
        PlayClick();
        if (engine::GameObject* gun = view->_currentGun()) gun->SetActive(false);
        if (ViewMgr* views = ViewMgr::Instance()) views->SwitchView(ViewIndex::StartView);
    };
    if (AdMgr* ads = AdMgr::Instance()) {
        ads->OnInterstitialView(back);
    } else {
        back();
    }
}

void PlayView::OnHideClick() {
    isHide = !isHide;
    OnAnimHide(isHide ? 0.0f : 1.0f);
    if (_iconEye) _iconEye->sprite = (isHide ? _sprEyeOff : _sprEyeOn).Path();
    PlayClick();
}

void PlayView::OnInfor() {
    if (isHide) return;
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
    if (isHide) return;
    if (DialogManager* dialogs = DialogManager::Instance()) dialogs->ShowDialog(DialogIndex::DialogSetting);
    PlayClick();
}

void PlayView::OnAnimHide(float scale) {
    for (const auto& rect : _rectAnim) {
        engine::RectTransform* r = rect.Get();
        if (!r) continue;
        engine::Tweens::Kill(r->gameObject());
        engine::Tweens::DOScale(r->gameObject(), scale, _timePlayAnim);
    }
    if (!GameSettingMgr::_Infinity() && _parentBullets)
        engine::Tweens::DOScale(*_parentBullets, scale, _timePlayAnim);
}

void PlayView::OnInfinity(const std::any&) {
    if (_infinityBadge) _infinityBadge->SetActive(_stripShown && GameSettingMgr::_Infinity());
    if (!_parentBullets) return;
    engine::Tweens::DOScale(*_parentBullets, GameSettingMgr::_Infinity() ? 0.0f : 1.0f, _timePlayAnim);
}

void PlayView::ShowControlsFor(const Weapon& weapon, const engine::PictureRef& icon, int count) {
    bool timer = dynamic_cast<const TimberBombWeapon*>(&weapon) != nullptr;
    bool bomb = dynamic_cast<const BombWeapon*>(&weapon) != nullptr;
    // The time bomb is set on its own clock: no magazine, no fire modes.
    _stripShown = !timer;
    if (engine::GameObject* strip = _parentBullets.Get()) {
        strip->SetActive(_stripShown);
        const std::string& picture = bomb ? icon.Path() : _sprBullet.Path();
        for (engine::GameObject* child : strip->children()) {
            if (auto* image = child->GetComponent<engine::Image>(); image && !picture.empty())
                image->sprite = picture;
        }
    }
    ArrangeBullets(count, bomb ? _bombCellAspect : _bulletCellAspect);
    if (engine::RectTransform* modes = _fireModes.Get()) {
        modes->gameObject().SetActive(!timer);
        // Without fire modes the play area reaches down to where they would be.
        if (engine::RectTransform* area = _weaponArea.Get()) {
            float half = modes->sizeDelta.y / 2;
            float bottom = modes->anchoredPosition.y + (timer ? -half : half + _weaponAreaGap);
            area->SetOffsetMin({area->offsetMin().x, bottom});
        }
    }
    // A bomb goes off on a tap in every mode, on a shake as well in shake mode: burst and
    // automatic fire mean nothing for it.
    for (engine::Toggle* toggle : {_toggleBurst.Get(), _toggleAuto.Get()}) {
        if (toggle) toggle->gameObject().SetActive(!bomb && !timer);
    }
    if (_shakeHintText) _shakeHintText->text = bomb ? kBombShakeHint : kGunShakeHint;
    if (_iconSingle) _iconSingle->sprite = (bomb ? _sprSingleBomb : _sprSingleGun).Path();
}

void PlayView::ArrangeBullets(int count, float cellAspect) {
    engine::GameObject* strip = _parentBullets.Get();
    auto* area = strip ? strip->GetComponent<engine::RectTransform>() : nullptr;
    if (!area || count <= 0) return;
    engine::Vector2 size = area->size();
    BulletGrid grid = FitBulletGrid(count, size, cellAspect);
    // The rows are centred across the strip; the last one may be short.
    float left = (size.x - static_cast<float>(grid.columns) * grid.cellWidth) / 2;
    for (int i = 0; i < count && static_cast<size_t>(i) < strip->childCount(); ++i) {
        auto* icon = strip->GetChild(static_cast<size_t>(i))->GetComponent<engine::RectTransform>();
        if (!icon) continue;
        int row = i / grid.columns, column = i % grid.columns;
        icon->anchorMin = icon->anchorMax = {0, 1};
        icon->pivot = {0.5f, 0.5f};
        icon->sizeDelta = {grid.cellWidth, grid.cellHeight * 0.85f};
        icon->anchoredPosition = {left + (static_cast<float>(column) + 0.5f) * grid.cellWidth,
                                  -(static_cast<float>(row) + 0.5f) * grid.cellHeight};
    }
}

void PlayView::LateUpdate() {
    engine::GameObject* gun = _currentGun();
    engine::RectTransform* area = _weaponArea.Get();
    engine::Camera* camera = engine::Camera::main();
    if (!gun || !area || !camera || !_gunParent) return;
    PlaceSkinDock();
    engine::Rect keepOut;
    if (engine::RectTransform* column = _tranOption.Get(); column && column->gameObject().activeInHierarchy())
        keepOut = column->ScreenRect();
    Framing now{gun, area->ScreenRect(), keepOut, camera->orthographicSize};
    if (now == _framed) return;
    _framed = now;
    FrameWeapon(*gun, now.area, now.keepOut);
}

void PlayView::PlaceSkinDock() {
    engine::RectTransform* dock = _skinDock.Get();
    engine::RectTransform* modes = _fireModes.Get();
    engine::GameObject* parent = dock ? dock->gameObject().parent() : nullptr;
    engine::RectTransform* safe = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (!modes || !safe) return;
    // Canvas units of the dock's parent: the room between the fire modes and the safe edge.
    float room = safe->rect().width / 2 - modes->sizeDelta.x / 2;
    float besideModes = modes->anchoredPosition.y - modes->sizeDelta.y / 2;
    float aboveModes = modes->anchoredPosition.y + modes->sizeDelta.y / 2 + _skinDockGap;
    float needed =
        dock->sizeDelta.x * dock->gameObject().localScale().x - dock->anchoredPosition.x + _skinDockGap;
    float y = room >= needed ? besideModes : aboveModes;
    if (dock->anchoredPosition.y != y) dock->anchoredPosition = {dock->anchoredPosition.x, y};
}

void PlayView::FrameWeapon(engine::GameObject& gun, const engine::Rect& areaOnScreen,
                           const engine::Rect& keepOut) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || engine::Screen::height() <= 0) return;
    // The camera looks along +z at the holder's plane from 10 units in front of it.
    auto toWorld = [camera](const engine::Rect& r) {
        engine::Vector3 low = camera->ScreenToWorldPoint({r.x, r.y, 10});
        engine::Vector3 high = camera->ScreenToWorldPoint({r.XMax(), r.YMax(), 10});
        return engine::Rect{low.x, low.y, high.x - low.x, high.y - low.y};
    };
    engine::Rect area = toWorld(areaOnScreen);
    float viewWidth = 2 * camera->orthographicSize * engine::Camera::aspect();
    // A window so low that the controls leave next to no room between them: the weapon is then
    // framed in the whole view rather than shrunk to a speck.
    float h = 2 * camera->orthographicSize;
    bool cramped = !(area.height > h / 8) || !(area.width > 0);
    if (cramped) {
        engine::Vector3 centre = camera->gameObject().position();
        area = {centre.x - viewWidth / 2, centre.y - h / 2, viewWidth, h};
    }
    engine::Rect bounds = DrawnBounds(gun);
    float preferred = _longGunWidth > 0 ? _weaponWidthShare * viewWidth / _longGunWidth : 1;
    if (const auto* framing = gun.GetComponent<WeaponFraming>(); framing && bounds.width > 0) {
        preferred = framing->_widthShare > 0
                        ? framing->_widthShare * viewWidth / bounds.width
                        : _areaFill * std::min(area.width / bounds.width,
                                               bounds.height > 0 ? area.height / bounds.height : 1e6f);
    }
    WeaponFit fit =
        FitWeapon(bounds, area, preferred, cramped || keepOut.width <= 0 ? engine::Rect{} : toWorld(keepOut));
    _gunParent->SetLocalScale({fit.scale, fit.scale, 1});
    gun.SetLocalPosition(fit.localPosition);
}

void PlayView::NumberBulletActive(int value) {
    engine::GameObject* strip = _parentBullets.Get();
    int current = _numberBulletActive;
    if (strip) {
        auto icon = [strip](int i) {
            return i >= 0 && static_cast<size_t>(i) < strip->childCount()
                       ? strip->GetChild(static_cast<size_t>(i))
                       : nullptr;
        };
        if (value < current) {
            for (int i = value + 1; i <= current; ++i) {
                if (engine::GameObject* child = icon(i)) child->SetActive(false);
            }
        } else if (value > current) {
            for (int i = 0; i < _numberBulletFullArmor; ++i) {
                if (engine::GameObject* child = icon(i)) child->SetActive(true);
            }
        }
    }
    _numberBulletActive = value;
}

void PlayView::OnFireFunc(ObserverParam*) {
    if (_numberBulletActive == -1) return;
    NumberBulletActive(_numberBulletActive - 1);
    if (_numberBulletActive != -1) return;
    if (!DelayedActions::Instance()) return;
    // After the screen was left (or shows another weapon) the strip belongs to a fresh magazine.
    _stripRefill.Start(
        1.0f,
        [this, showing = _showing] {
            if (_showing == showing) NumberBulletActive(_numberBulletFullArmor - 1);
        },
        "bullet strip refill");
}

void PlayView::OnDestroy() {
    _stripRefill.CancelAll();
}

void PlayView::OnFlashFunc(ObserverParam*) {
    // Reduced flashing keeps the screen from flashing at all: a full-screen flash at shot rate is
    // the kind that can trigger seizures, however rarely it comes. The shot still reads as a shot
    // from its muzzle flash and glow, which cover a small part of the screen.
    const bool reduced = GameSettingMgr::_ReduceFlash();
    engine::Image* overlay = _flashImg.Get();
    if (overlay && !reduced) {
        engine::Tweens::Kill(*overlay);
        float d = std::clamp((1.0f - overlay->color.a) * 0.05f, 0.001f, 0.05f);
        // A tween's completion runs only while its target lives, so the plain pointer is safe, and
        // small enough that the callback needs no heap (this runs on every shot).
        engine::UITweens::DOFade(*overlay, 0.8f, d).OnComplete([overlay] {
            engine::UITweens::DOFade(*overlay, 0, 0.05f);
        });
    } else if (overlay && overlay->color.a > 0) {
        // Switched on mid-flash: the flash under way goes at once.
        engine::Tweens::Kill(*overlay);
        overlay->color.a = 0;
    }
    // The torch strobes at most once in a third of a real second when reduced, so no second of
    // any length holds more than three, whatever the time scale.
    double now = engine::Time::unscaledTime();
    if (reduced && now - _lastFlashShown <= _reducedFlashGap) return;
    _lastFlashShown = now;
    // A strobe still waiting is dropped with its "off": the new one turns the light off later.
    StopCoroutine(_flashRoutine);
    _flashRoutine = StartCoroutine(FlashMobile());
}

engine::Routine PlayView::FlashMobile() {
    _torchLit = true;  // also after a failed "on": an "off" is then harmless
    try {
        engine::Torch::On();
    } catch (...) {  // no flashlight or no permission: the screen flash is enough
    }
    co_await engine::WaitForSeconds(0.05f);
    _torchLit = false;
    try {
        engine::Torch::Off();
    } catch (...) {
    }
    co_await engine::NextFrame();
}

void PlayView::TorchOff() {
    StopCoroutine(_flashRoutine);
    _flashRoutine = {};
    if (!_torchLit) return;
    _torchLit = false;
    try {
        engine::Torch::Off();
    } catch (...) {
    }
}

void PlayView::OnDisable() {
    TorchOff();
    BaseView::OnDisable();
}

void PlayView::OnApplicationFocus(bool focus) {
    if (!focus) TorchOff();
}

}  // namespace Varnexa
