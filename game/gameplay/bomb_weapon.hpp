#pragma once
// A bomb: explodes on a touch (in any mode) or, in shake mode, on a shake; refills one second
// after the explosion that emptied it.
#include "engine/audio/audio_clip.hpp"
#include "game/gameplay/fire_command/bomb_command.hpp"
#include "game/gameplay/weapon.hpp"

namespace Varnexa {

class BombWeapon : public Weapon {
public:
    BombCommand _bombCmd;
    // The explosion sound.
    engine::AudioClipRef _audioBomb;

    void OnShake() override;

protected:
    void Start() override;
    void Update() override;

private:
    bool Empty() const;
};

}  // namespace Varnexa
