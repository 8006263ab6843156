#pragma once
// The rating prompt. Nothing in the app opens it and it has no behaviour of its own: its template
// wires its button to close it.
#include "game/dialog/base/base_dialog.hpp"

namespace Varnexa {

class DialogRate : public BaseDialog {};

}  // namespace Varnexa
