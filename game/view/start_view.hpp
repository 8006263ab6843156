#pragma once
// The home view: the list of weapons (its contents come with the home screen).
#include "game/view/base/base_view.hpp"

namespace Varnexa {

class StartView : public BaseView {};

}  // namespace Varnexa
