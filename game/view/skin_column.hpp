#pragma once
// The weapon screen's column of skin buttons (each child carries a SkinGunButton), sized to the
// weapon's skins; it grows up from the bottom of its dock at the lower right, which stands beside
// the fire modes where the screen leaves room for it there and above them otherwise. On the weapon
// screen's Parts.
#include <vector>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/rect.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Varnexa {

class SkinColumn : public engine::Component {
public:
    // The column of skin buttons.
    engine::Ref<engine::RectTransform> _tranOption;
    // The dock holding the column, and the fire modes it stands beside or above.
    engine::Ref<engine::RectTransform> _skinDock;
    engine::Ref<engine::RectTransform> _fireModes;
    // Canvas units between the dock and the fire modes.
    float _skinDockGap = 10;

    // One button per picture of `skins` (none: the column is hidden), each putting its picture on
    // `target` and locked while ads show and the skin was never unlocked.
    void Show(const std::vector<engine::PictureRef>* skins, engine::SpriteRenderer* target);
    // Docks the column beside the fire modes when the safe area leaves room for it there.
    void PlaceDock();
    // Where the column stands on the screen (pixels), or width 0 while it is hidden.
    engine::Rect ScreenRect() const;
};

}  // namespace Varnexa
