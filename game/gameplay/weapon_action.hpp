#pragma once
// The moving part of a gun's action, drawn as its own layer of the weapon's picture: a pistol's
// slide, a pump's fore-end, a bolt or a charging handle. Each shot throws it back along `_travel`
// and returns it, all inside the gun's fire interval; a pistol's slide stays back once the last
// round is gone, until the magazine is full again. The shot itself never waits for it.
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace Varnexa {

class Weapon;

class WeaponAction : public engine::Component {
public:
    // The part that moves: a child of the weapon drawing the picture's "action" layer.
    engine::Ref<engine::GameObject> _part;
    // Local offset of the part at the end of its travel, units of the weapon.
    engine::Vector3 _travel{-0.3f, 0, 0};
    // Seconds from the shot until the part starts to move (a pump is racked after the shot).
    float _delay = 0;
    // Seconds the part takes to go back, then to come home.
    float _back = 0.03f;
    float _home = 0.05f;
    // The slide stays back on an empty magazine until it is full again.
    bool _lockOnEmpty = false;
    // Played on the weapon's source as the part starts back (a pump rack, a bolt); none: silent.
    engine::AudioClipRef _clip;

    // A shot was fired: the cycle starts again from wherever the part is.
    void OnShot();
    // The weapon now shows `picture` (a skin): the frame and the part take its layers, or the whole
    // picture on the frame when it has none (the part is hidden then).
    void OnPicture(const engine::PictureRef& picture);
    // True while the part is away from home.
    bool Moving() const { return cycling_ || locked_; }

    // Layer ids in the weapon pictures.
    static constexpr const char* kFrameLayer = "still-parts";
    static constexpr const char* kActionLayer = "moving-parts";

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Place(float share);
    Weapon* weapon_ = nullptr;
    double shotAt_ = 0;
    bool cycling_ = false;
    bool locked_ = false;
    bool clipPlayed_ = false;
};

}  // namespace Varnexa
