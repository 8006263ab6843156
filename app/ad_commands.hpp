#pragma once
// Script commands that play the outside world of the ad networks: what loads answer, a show that
// fails, the user closing an ad, the consent status on the device, the network going up or down.
#include <string>

#include "sdk/ads/ad_sandbox.hpp"

namespace app {

// Registers `ads fill|fail-display|close`, `consent` and `network` with the script language.
void RegisterAdCommands();
// The fill mode of an --ads-fill value ("none", "all", anything else the fill model).
sdk::ads::FillMode FillModeOf(const std::string& value);

}  // namespace app
