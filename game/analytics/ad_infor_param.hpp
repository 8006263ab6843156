#pragma once
// One paid ad impression, as a network reports it; made per impression and handed on, never kept.
#include <string>

namespace Varnexa {

struct AdInforParam {
    std::string AdUnitIdentifier;  // the ad unit that served it
    std::string AdFormat;          // as the network names it
    std::string NetworkName;
    std::string NetworkPlacement;  // the network's own placement id
    std::string Placement;         // the app's placement name; may be empty
    double Revenue = 0;            // in units of CurrentcyCode
    std::string CurrentcyCode;     // ISO 4217
};

}  // namespace Varnexa
