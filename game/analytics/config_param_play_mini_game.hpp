#pragma once
// The payload of "levelstart": which weapon was opened.
#include <string>

#include "game/core/observer.hpp"

namespace Varnexa {

class ConfigParamPlayMiniGame : public Base::DesignPattern::ObserverParam {
public:
    // The weapon's title with every space replaced by "_".
    std::string nameGame;
};

}  // namespace Varnexa
