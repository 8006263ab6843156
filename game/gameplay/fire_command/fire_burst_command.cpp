#include "game/gameplay/fire_command/fire_burst_command.hpp"

#include <algorithm>

#include "game/manager/game_setting_mgr.hpp"

namespace Varnexa {

void FireBurstCommand::Execute(int& bulletNumber) {
    bool infinity = GameSettingMgr::_Infinity();
    if (bulletNumber <= 0 && !infinity) return;
    float now = Now();
    if (now <= _timeFire + _timeNextFire) return;
    _timeFire = now;
    int count = numberBurst;
    if (!infinity) {
        // The whole burst leaves the magazine before its first shot sounds.
        // A negative burst size takes nothing (it would otherwise add bullets).
        count = std::max(0, std::min(numberBurst, bulletNumber));
        bulletNumber -= count;
    }
    if (count < 1) return;
    for (int i = 0; i < count; ++i) {
        _pending.Start(
            _timePerShoot * static_cast<float>(i), [this] { ShotOfBurst(); }, "burst shot");
    }
}

void FireBurstCommand::ShotOfBurst() {
    // Settings are read as each shot runs, not when the burst was triggered.
    PublishFire();
    PublishFlash();
    if (GameSettingMgr::_Effect()) SpawnEffect(_muzzlePrefab, _pointMuzzle);
    EjectCasing(_SocketEjection, prefabProjectile);
    KickCamera();
    PlayOnce(_audioSource, _audio);
    PulseIfVibrate();
}

void FireBurstCommand::Setup(engine::Ref<engine::AudioSource> audioSource, engine::AudioClipRef audioClip,
                             engine::Ref<engine::GameObject> socket, engine::Ref<engine::GameObject> bullet) {
    StoreShot(*this, audioSource, std::move(audioClip), socket, bullet);
}

}  // namespace Varnexa
