/*
 * Animates a gun's moving part, which is at rest, cycling or locked back. OnShot starts a cycle by
 * recording the time; Update turns the time since then into a share of _travel, 0 for home and 1
 * for fully back, and Place applies it. OnPicture separately decides whether the part is drawn at
 * all.
 */
#include "game/gameplay/weapon_action.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "game/gameplay/weapon.hpp"

namespace Varnexa {

void WeaponAction::OnEnable() {
    weapon_ = gameObject().GetComponent<Weapon>();
    // A weapon shown again starts with a full magazine, so the part starts home.
    cycling_ = locked_ = false;
    Place(0);
}

void WeaponAction::OnShot() {
    shotAt_ = engine::Time::time();
    cycling_ = true;
    locked_ = false;
    clipPlayed_ = false;
}

void WeaponAction::Place(float share) {
    if (engine::GameObject* part = _part.Get()) part->SetLocalPosition(_travel * share);
}

void WeaponAction::Update() {
    if (!weapon_) weapon_ = gameObject().GetComponent<Weapon>();
    if (locked_) {
        // A single round is enough to release the part.
        if (weapon_ && weapon_->NumberBullet > 0) {
            locked_ = false;
            Place(0);
        }
        return;
    }
    if (!cycling_) return;
    const float t = static_cast<float>(engine::Time::time() - shotAt_) - _delay;
    if (t < 0) return;
    if (!clipPlayed_) {
        clipPlayed_ = true;
        if (_clip && weapon_) {
            if (engine::AudioSource* source = weapon_->_audioSource.Get()) source->PlayOneShot(_clip, 1.0f);
        }
    }
    if (t < _back) {
        // Out fast, slowing at the end of its travel.
        const float u = t / std::max(_back, 1e-4f);
        // Halfway through the back stroke, u = 0.5 gives 1 - 0.25 = 0.75 of the travel.
        Place(1 - (1 - u) * (1 - u));
        return;
    }
    // Tested only after the back stroke, so the last shot still throws the part back; with
    // _Infinity on, a count of 0 does not lock it.
    const bool empty = weapon_ && weapon_->NumberBullet <= 0 && !GameSettingMgr::_Infinity();
    if (_lockOnEmpty && empty) {
        cycling_ = false;
        locked_ = true;
        Place(1);
        return;
    }
    const float u = (t - _back) / std::max(_home, 1e-4f);
    if (u >= 1) {
        cycling_ = false;
        Place(0);
        return;
    }
    // Starts home slowly and speeds up: at u = 0.5 the part is still at 0.75.
    Place(1 - u * u);
}

void WeaponAction::OnPicture(const engine::PictureRef& picture) {
    auto* frame = gameObject().GetComponent<engine::SpriteRenderer>();
    engine::GameObject* part = _part.Get();
    auto* partSprite = part ? part->GetComponent<engine::SpriteRenderer>() : nullptr;
    const engine::PictureRef whole = picture.WithLayer("");
    // Needs both layers and a part to draw on; otherwise the frame shows the whole picture and the
    // part is hidden, so nothing is drawn twice.
    const bool layered = partSprite && whole.HasLayer(kActionLayer) && whole.HasLayer(kFrameLayer);
    if (frame) frame->sprite = layered ? whole.WithLayer(kFrameLayer) : whole;
    if (partSprite) {
        partSprite->sprite = whole.WithLayer(kActionLayer);
        part->SetActive(layered);
    }
}

}  // namespace Varnexa
