/*
 * Supplies the steps from which the concrete commands assemble a shot. The helpers are static and
 * keep no state of their own; they reach the pool, the topic bus and the camera through singletons
 * and quietly do nothing when one is absent. Each command therefore chooses its own order of
 * steps.
 */
#include "game/gameplay/fire_command/command.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "game/core/observer.hpp"
#include "game/core/pooling_object.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "game/gameplay/bullet_effect.hpp"
#include "game/gameplay/camera_controller.hpp"
#include "game/gameplay/weapon_topics.hpp"
#include "game/sound/vibration.hpp"

namespace Varnexa {

using Base::DesignPattern::Observer;
using Base::DesignPattern::PoolingObject;

void Command::Execute(int&) {}

void Command::Setup(engine::Ref<engine::AudioSource>, engine::AudioClipRef, engine::Ref<engine::GameObject>,
                    engine::Ref<engine::GameObject>) {}

float Command::Now() {
    return static_cast<float>(engine::Time::time());
}

void Command::SpawnEffect(const engine::Ref<engine::GameObject>& prefab,
                          const engine::Ref<engine::GameObject>& point) {
    PoolingObject* pool = PoolingObject::Instance();
    if (!pool) return;
    // When both are missing, the message names the template, because prefab is the one tested.
    if (!prefab || !point) {
        engine::Log::Error(std::string("A weapon has no ") + (prefab ? "effect point" : "effect template") +
                           "; the effect is skipped");
        return;
    }
    // At the size the weapon is drawn, which the play view frames larger than the templates.
    pool->GetPoolingAt(*prefab, *point);
}

void Command::EjectCasing(const engine::Ref<engine::GameObject>& socket,
                          const engine::Ref<engine::GameObject>& projectile) {
    // No error here, unlike SpawnEffect: GunWeapon passes null for both when a gun has no socket
    // or no casing.
    if (!socket || !projectile) return;
    PoolingObject* pool = PoolingObject::Instance();
    if (!pool) return;
    engine::GameObject& casing = pool->GetPoolingAt(*projectile, *socket);
    // x sets nearly all of the speed and y mainly the lean: (5, 0.1, 0) has a length of about
    // 5.001.
    engine::Vector3 direction{engine::Random::Range(4.5f, 6.0f), engine::Random::Range(-0.15f, 0.15f), 0};
    if (BulletEffect* flight = casing.GetComponent<BulletEffect>()) {
        // The arc grows with the weapon, so the casing flies the same way relative to it.
        flight->StartCoroutine(flight->OnEffect(direction, socket->lossyScale().x));
    } else {
        engine::Log::Error("Casing template '" + casing.name() + "' has no BulletEffect; it cannot fly");
    }
    // Runs for a casing without a BulletEffect too, which then appears at the socket but does not
    // fly.
    casing.SetActive(true);
}

void Command::PublishFire() {
    // With infinite ammunition the commands take no bullet, so this topic stays silent while the
    // rest of the shot goes on.
    if (GameSettingMgr::_Infinity()) return;
    if (Observer* bus = Observer::Instance()) bus->Notify(WeaponTopics::OnFire);
}

void Command::PublishFlash() {
    if (!GameSettingMgr::_Flash()) return;
    if (Observer* bus = Observer::Instance()) bus->Notify(WeaponTopics::OnFlash);
}

void Command::KickCamera() {
    if (CameraController* camera = CameraController::Instance()) camera->OnCameraShake();
}

void Command::PlayOnce(const engine::Ref<engine::AudioSource>& source, const engine::AudioClipRef& clip) {
    // An unset source makes the shot silent, not an error.
    if (engine::AudioSource* s = source.Get()) s->PlayOneShot(clip, 1.0f);
}

void Command::PulseIfVibrate() {
    // Checks the setting and pulses at once; BombCommand makes the same check inside its delayed
    // action instead.
    if (GameSettingMgr::_Vibrate()) HapticPulse();
}

}  // namespace Varnexa
