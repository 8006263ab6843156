/*
 * Fills the accessory list for a weapon, and turns taps into mounting or removing one light.
 * OnInit stores the weapon and its templates, and the buttons it wires carry only an index into
 * _flash; OnSelect looks the template up, and Mount takes a copy from the pool, hangs it under the
 * weapons' holder and lets the weapon's AccessoryLight seat it. currentLight ties the paths
 * together: selecting another accessory, the removing button and disabling the panel all go
 * through OnRemoveLight.
 */
#include "game/view/flash_content.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/graphic.hpp"
#include "game/core/pooling_object.hpp"
#include "game/view/accessory_light.hpp"

namespace Varnexa {

using Base::DesignPattern::PoolingObject;

namespace {
constexpr float kFoldSeconds = 0.2f;

// A template without a LightItem names no rail: it is shown where the pool left it.
LightAccessoryPosition PositionOf(const engine::GameObject& prefab) {
    if (const LightItem* item = prefab.GetComponent<LightItem>()) return item->positionSpawn;
    // -1 lies outside the enum's values 0 to 2, so it equals none of the three rails.
    return static_cast<LightAccessoryPosition>(-1);
}
}  // namespace

void FlashContent::Start() {
    if (!_gunParent)
        _gunParent = engine::Ref<engine::GameObject>(gameObject().world().FindWithTag("GameController"));
    if (_btnFlash) _btnFlash->onClick.AddListener([this] { OnShowOrHide(); });
    if (_item) {
        if (auto* remove = _item->GetComponent<engine::Button>())
            remove->onClick.AddListener([this] { OnRemoveLight(); });
    }
}

void FlashContent::OnEnable() {
    if (_btnFlash) _btnFlash->gameObject().SetActive(true);
}

void FlashContent::OnDisable() {
    if (_btnFlash) _btnFlash->gameObject().SetActive(false);
    OnRemoveLight();
}

void FlashContent::OnRemoveLight() {
    engine::GameObject* light = currentLight.Get();
    // Cleared before the light is handed over, so a second call, as when the panel is disabled
    // after a removal, finds nothing and cannot pool the same object twice.
    currentLight = {};
    if (!light) return;
    if (PoolingObject* pool = PoolingObject::Instance()) {
        pool->OnAddPooling(*light);
    } else {
        light->SetActive(false);
    }
}

void FlashContent::OnInit(engine::GameObject& _currentGun,
                          const std::vector<engine::Ref<engine::GameObject>>& flash) {
    engine::GameObject* list = _parentFlash.Get();
    if (!list) {
        engine::Log::Error("FlashContent on '" + gameObject().Path() + "': no _parentFlash list to fill");
        return;
    }
    // Hiding comes before the early return, so a weapon with no accessories does not show the last
    // one's buttons. Child 0, the removing button, is left alone.
    for (size_t i = 1; i < list->childCount(); ++i) list->GetChild(i)->SetActive(false);
    if (flash.empty() || !_currentGun.FindChild("AccessoryLight")) return;

    currentGun = engine::Ref<engine::GameObject>(&_currentGun);
    _flash = flash;
    for (size_t i = 0; i < _flash.size(); ++i) {
        engine::GameObject* button = nullptr;
        // Button i sits at child i + 1. With three children in the list, accessories 0 and 1 reuse
        // children 1 and 2, and accessory 2 needs a copy.
        if (i + 1 < list->childCount()) {
            button = list->GetChild(i + 1);
        } else if (_item) {
            button = &gameObject().world().Instantiate(*_item, list);
        } else {
            engine::Log::Error("FlashContent on '" + gameObject().Path() +
                               "': no _item to copy for accessory " + std::to_string(i));
            return;
        }
        button->SetActive(true);
        const engine::GameObject* prefab = _flash[i].Get();
        if (auto* image = button->GetComponent<engine::Image>()) {
            const engine::GameObject* body = prefab ? prefab->GetChild(0) : nullptr;
            const auto* picture = body ? body->GetComponent<engine::SpriteRenderer>() : nullptr;
            image->sprite = picture ? picture->sprite.Path() : std::string();
        }
        if (auto* click = button->GetComponent<engine::Button>()) {
            // The button may be reused from an earlier weapon; without this, one tap would also
            // run the handler wired then.
            click->onClick.RemoveAllListeners();
            click->onClick.AddListener([this, i] { OnSelect(i); });
        }
    }
}

void FlashContent::OnSelect(size_t index) {
    const engine::GameObject* prefab = index < _flash.size() ? _flash[index].Get() : nullptr;
    if (!prefab) {
        engine::Log::Error("FlashContent on '" + gameObject().Path() + "': accessory " +
                           std::to_string(index) + " has no template");
        return;
    }
    Mount(*prefab);
}

void FlashContent::Mount(const engine::GameObject& prefab) {
    engine::GameObject* light = currentLight.Get();
    // The mounted light is matched to the template by name. On a match the pool is left alone and
    // the light is only seated on its rail again.
    if (!light || light->name() != prefab.name()) {
        OnRemoveLight();
        PoolingObject* pool = PoolingObject::Instance();
        if (!pool) {
            engine::Log::Error("FlashContent on '" + gameObject().Path() + "': no PoolingObject to take '" +
                               prefab.name() + "' from");
            return;
        }
        light = &pool->GetPooling(prefab);
        currentLight = engine::Ref<engine::GameObject>(light);
        light->SetParent(_gunParent.Get(), true);
        // At the template's size within the holder, so it is drawn at the weapon's framed size on
        // every mount, whether the copy is new (made at the scene root) or back from the pool.
        light->SetLocalScale(prefab.localScale());
        light->SetLocalEulerAngles({0, 0, 0});
    }
    engine::GameObject* gun = currentGun.Get();
    AccessoryLight* rails = gun ? gun->GetComponentInChildren<AccessoryLight>(true) : nullptr;
    if (rails) {
        rails->OnInitLight(PositionOf(prefab), *light);
    } else {
        light->SetActive(true);
    }
}

void FlashContent::OnShowOrHide() {
    // Two folds running at once would pull the height both ways; the new one starts from the
    // height the stopped one reached.
    engine::Tweens::Kill(gameObject());
    _isShow = !_isShow;
    engine::Tweens::DOScaleY(gameObject(), _isShow ? 1.0f : 0.0f, kFoldSeconds);
}

}  // namespace Varnexa
