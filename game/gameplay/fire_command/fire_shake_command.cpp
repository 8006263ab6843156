#include "game/gameplay/fire_command/fire_shake_command.hpp"

namespace Varnexa {

void FireShakeCommand::Execute(int&) {
    if (_timeFire < 0 || Now() >= _timeFire + _timeBetweenFire) PlayOnce(_audioSource, _audio);
}

void FireShakeCommand::Setup(engine::Ref<engine::AudioSource> audioSource, engine::AudioClipRef audioClip,
                             engine::Ref<engine::GameObject> socket, engine::Ref<engine::GameObject> bullet) {
    StoreShot(*this, audioSource, std::move(audioClip), socket, bullet);
}

}  // namespace Varnexa
