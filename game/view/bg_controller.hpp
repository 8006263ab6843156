#pragma once
// The scene's background picture, and the one hook through which any panel changes it.
#include <functional>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace Varnexa {

class BGController : public engine::Component {
public:
    // Shows the given picture on the background of the last BGController started; empty until one
    // has started. Once that background is gone the call does nothing.
    static std::function<void(const engine::PictureRef&)> OnBGChange;

    // The background's picture: the sprite renderer on this object, found at start.
    engine::Ref<engine::SpriteRenderer> _img;

protected:
    void Start() override;
};

}  // namespace Varnexa
