#include "game/gameplay/fire_command/fire_single_command.hpp"

#include "game/manager/game_setting_mgr.hpp"

namespace Varnexa {

void FireSingleCommand::Execute(int& bulletNumber) {
    bool infinity = GameSettingMgr::_Infinity();
    if (bulletNumber <= 0 && !infinity) return;
    float now = Now();
    if (now <= _timeFire + _timeNextFire) return;
    _timeFire = now;
    if (!infinity) bulletNumber -= 1;
    // Effects first, then what the rest of the app hears about the shot.
    if (GameSettingMgr::_Effect()) SpawnEffect(_muzzlePrefab, _pointMuzzle);
    EjectCasing(_SocketEjection, prefabProjectile);
    PublishFire();
    PublishFlash();
    KickCamera();
    PlayOnce(_audioSource, _audio);
    PulseIfVibrate();
}

void FireSingleCommand::Setup(engine::Ref<engine::AudioSource> audioSource, engine::AudioClipRef audioClip,
                              engine::Ref<engine::GameObject> socket,
                              engine::Ref<engine::GameObject> bullet) {
    StoreShot(*this, audioSource, std::move(audioClip), socket, bullet);
}

}  // namespace Varnexa
