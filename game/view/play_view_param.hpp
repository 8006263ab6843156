#pragma once
// What a home-list button hands the weapon screen.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "game/view/base/view_index.hpp"

namespace Varnexa {

class PlayViewParam : public ParamView {
public:
    // The picture the button showed.
    engine::PictureRef iconGun;
    int32_t numberBullet = 0;
    // The weapon template.
    engine::Ref<engine::GameObject> _prefabs;
    // Skins; none when the button had none.
    std::optional<std::vector<engine::PictureRef>> _skin;
    // Light accessory templates; none when the button had none.
    std::optional<std::vector<engine::Ref<engine::GameObject>>> _flash;
};

}  // namespace Varnexa
