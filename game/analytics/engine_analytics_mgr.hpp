#pragma once
// The backend for the engine maker's analytics service: it accepts every call and does nothing.
#include "game/analytics/i_analytics.hpp"

namespace Varnexa {

class EngineAnalyticsMgr : public IAnalytics {
public:
    void Initilize() override {}
    void OnSendAnalytics(const std::string&, Base::DesignPattern::ObserverParam*) override {}
    void OnTrackingEvent(const std::string&, const std::vector<std::string>&) override {}
    void OnAdRevenue(const AdInforParam&) override {}
};

}  // namespace Varnexa
