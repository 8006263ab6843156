/*
 * Holds what a gun's commands fire with and turns an accepted trigger into one shot. Setup fills
 * in the sound and casing fields that Shot later reads.
 */
#include "game/gameplay/fire_command/gun_command.hpp"

#include <utility>

#include "game/data/game_setting_mgr.hpp"

namespace Varnexa {

void GunCommand::Setup(engine::Ref<engine::AudioSource> audioSource, engine::AudioClipRef audioClip,
                       engine::Ref<engine::GameObject> socket, engine::Ref<engine::GameObject> bullet) {
    _audioSource = audioSource;
    _audio = std::move(audioClip);
    if (socket) {
        _SocketEjection = socket;
        prefabProjectile = bullet;
    }
}

// Checks neither magazine nor interval: the calling command must have done both and taken the
// bullet beforehand, so OnFire listeners run after the count has dropped.
void GunCommand::Shot(ShotOrder order) const {
    if (order == ShotOrder::TopicsFirst) {
        PublishFire();
        PublishFlash();
    }
    if (GameSettingMgr::_Effect()) SpawnEffect(_muzzlePrefab, _pointMuzzle);
    EjectCasing(_SocketEjection, prefabProjectile);
    if (WeaponAction* action = _action.Get()) action->OnShot();
    if (order == ShotOrder::EffectsFirst) {
        PublishFire();
        PublishFlash();
    }
    KickCamera();
    PlayOnce(_audioSource, _audio);
    PulseIfVibrate();
}

}  // namespace Varnexa
