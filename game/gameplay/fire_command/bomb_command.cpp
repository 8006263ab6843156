/*
 * Sets off one explosion per accepted trigger, in a fixed order: ammunition and interval checks,
 * bullet taken, topics published, then effect, kick and sound.
 */
#include "game/gameplay/fire_command/bomb_command.hpp"

#include "game/core/delayed_actions.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "game/sound/vibration.hpp"

namespace Varnexa {

void BombCommand::Execute(int& bulletNumber) {
    bool infinity = GameSettingMgr::_Infinity();
    if (bulletNumber <= 0 && !infinity) return;
    float now = Now();
    // A trigger exactly at the interval is accepted: after a blast at 10 with an interval of 1,
    // time 11 fires.
    if (_timeBomb >= 0 && now < _timeBomb + _timeBetweenBomb) return;
    if (!infinity) bulletNumber -= 1;
    PublishFire();
    PublishFlash();
    _timeBomb = now;
    SpawnEffect(_muzzlePrefab, _pointMuzzle);
    KickCamera();
    PlayOnce(_audioSource, _audio);
    // The setting is read when the pulse is due, not at the blast.
    if (DelayedActions* mgr = DelayedActions::Instance()) {
        // The lambda captures nothing, so it does not depend on this command still existing when
        // the delay ends.
        mgr->OnDelayActionWithAsync(_timeWaitVibrateBomb, [] {
            if (GameSettingMgr::_Vibrate()) HapticPulse();
        });
    }
}

void BombCommand::Setup(engine::Ref<engine::AudioSource> audioSource, engine::AudioClipRef audioClip,
                        engine::Ref<engine::GameObject>, engine::Ref<engine::GameObject>) {
    _audioSource = audioSource;
    _audio = std::move(audioClip);
}

}  // namespace Varnexa
