#pragma once
// The weapon screen (its contents come with the weapon screen itself).
#include "game/view/base/base_view.hpp"

namespace Varnexa {

class PlayView : public BaseView {};

}  // namespace Varnexa
