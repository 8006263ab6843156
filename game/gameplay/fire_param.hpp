#pragma once
#include "game/core/observer.hpp"

namespace Varnexa {

// A payload for the shot topics. Declared for them; shots currently publish no payload.
class FireParam : public Base::DesignPattern::ObserverParam {
public:
    int number = 0;
};

}  // namespace Varnexa
