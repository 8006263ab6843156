#pragma once
// The dispatcher through which gameplay and advertising events reach the analytics backends.
//
// On its start it creates the backends `_typeAnalytics` lists, in order (None skipped), starts
// each, then subscribes "levelstart" and "OnShowInterComplete". A kind listed twice is a
// configuration error: the start stops there (an error is logged) with no backend started and no
// topic subscribed; so does a backend whose Initilize fails.
//
// Error containment: the two topic handlers let a backend's error end their loop (the bus then
// contains it); OnSendAnalytics and OnAdRevenue drop it silently. Either way the backends after a
// failing one miss that event. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/analytics/i_analytics.hpp"
#include "game/core/singleton.hpp"

namespace Varnexa {

class AnalyticsMgr : public Base::DesignPattern::SingletonBehaviour<AnalyticsMgr> {
public:
    enum class AnalyticType : int32_t { None = 0, Engine = 1, Firebase = 2, Adjust = 3 };

    // The backends to create, in order; set on the scene's component.
    std::vector<AnalyticType> _typeAnalytics;

    void OnPlayMiniGame(Base::DesignPattern::ObserverParam* data);
    // Counts the closed interstitial in the stored interstitial count, then forwards the event.
    void OnShowInterComplete(Base::DesignPattern::ObserverParam* data);
    void OnSendAnalytics(const std::string& nameEvent, Base::DesignPattern::ObserverParam* param);
    void OnAdRevenue(const AdInforParam& adInfo);
    void OnTrackingEvent(AnalyticType typeTracking, const std::string& eventName,
                         const std::vector<std::string>& paramValue);

    // The live backends in creation order (empty before the start).
    const std::vector<std::pair<AnalyticType, std::shared_ptr<IAnalytics>>>& Backends() const {
        return _arrAnalytics;
    }

protected:
    void Start() override;
    // The backend of one kind; null for None and unknown kinds. Tests substitute their own.
    virtual std::unique_ptr<IAnalytics> CreateAnalytics(AnalyticType type);

private:
    // Kept in insertion order; shared so a copy of the component (a template copy) stays valid.
    std::vector<std::pair<AnalyticType, std::shared_ptr<IAnalytics>>> _arrAnalytics;
};

}  // namespace Varnexa
