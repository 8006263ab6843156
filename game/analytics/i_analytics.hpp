#pragma once
// An analytics backend: one outside service the dispatcher (AnalyticsMgr) hands events to.
// Main thread only. A backend's error is the dispatcher's to contain (see AnalyticsMgr).
#include <string>
#include <vector>

#include "game/analytics/ad_infor_param.hpp"
#include "game/core/observer.hpp"

namespace Varnexa {

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    // Starts the backend's service.
    virtual void Initilize() = 0;
    // A named app event with its payload (may be null; only valid during the call).
    virtual void OnSendAnalytics(const std::string& analyticsName,
                                 Base::DesignPattern::ObserverParam* dataSend) = 0;
    // A free-form event; `paramValue` holds name, value, name, value, ...
    virtual void OnTrackingEvent(const std::string& eventName,
                                 const std::vector<std::string>& paramValue) = 0;
    // One paid ad impression.
    virtual void OnAdRevenue(const AdInforParam& adInfo) = 0;
};

}  // namespace Varnexa
