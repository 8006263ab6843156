#pragma once
// The back key (Escape on a keyboard, the phone's own back key): it presses the close button of the
// dialog that is up, else the current view's back button, as a tap on it would.
#include "engine/core/component.hpp"

namespace Varnexa {

class BackKey : public engine::Component {
protected:
    void Update() override;
};

}  // namespace Varnexa
