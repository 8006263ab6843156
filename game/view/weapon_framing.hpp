#pragma once
// How large the weapon screen draws a weapon, set on the weapon template's root: a handgun is
// shown smaller than a rifle, as a player expects, and every one fills the screen far more than
// its real size would.
#include "engine/core/component.hpp"

namespace Varnexa {

class WeaponFraming : public engine::Component {
public:
    // Share of the view's width the weapon's pictures span (0..1]; the play area may make it
    // smaller. 0 or less: as large as the play area allows.
    float _widthShare = 0;
};

}  // namespace Varnexa
