/*
 * Creates the configured analytics backends and passes events on to them in creation order.
 * Gameplay events come in through the observer bus, while ad revenue and direct events come in as
 * method calls. The handlers share one list, which Start fills and which is empty before that, so
 * earlier calls reach no backend.
 */
#include "game/analytics/analytics_mgr.hpp"

#include <stdexcept>

#include "engine/core/log.hpp"
#include "game/analytics/adjust_analytic_mgr.hpp"
#include "game/analytics/engine_analytics_mgr.hpp"
#include "game/analytics/fire_base_analytics_mgr.hpp"
#include "game/core/game_events_config.hpp"
#include "game/data/game_setting_mgr.hpp"

namespace Varnexa {

using Base::DesignPattern::GameEventsConfig;
using Base::DesignPattern::Observer;
using Base::DesignPattern::ObserverParam;

std::unique_ptr<IAnalytics> AnalyticsMgr::CreateAnalytics(AnalyticType type) {
    switch (type) {
        case AnalyticType::Adjust:
            return std::make_unique<AdjustAnalyticMgr>();
        case AnalyticType::Firebase:
            return std::make_unique<FireBaseAnalyticsMgr>();
        case AnalyticType::Engine:
            return std::make_unique<EngineAnalyticsMgr>();
        case AnalyticType::None:
            break;
    }
    return nullptr;
}

// Works in three passes: create, initialise, subscribe. An exception in one pass keeps the later
// ones from running.
void AnalyticsMgr::Start() {
    // An error below ends the start (the engine logs it): nothing is subscribed then.
    _arrAnalytics.clear();
    for (AnalyticType type : _typeAnalytics) {
        std::unique_ptr<IAnalytics> backend = CreateAnalytics(type);
        // None and unknown kinds leave here, before the duplicate check, so None may be listed
        // more than once.
        if (!backend) continue;
        for (const auto& [kind, live] : _arrAnalytics) {
            if (kind == type)
                throw std::invalid_argument("AnalyticsMgr: backend kind " +
                                            std::to_string(static_cast<int32_t>(type)) + " is listed twice");
        }
        _arrAnalytics.emplace_back(type, std::move(backend));
    }
    // Run only when the whole list has been built, so a duplicate at its end is found before any
    // backend is initialised.
    for (auto& [kind, backend] : _arrAnalytics) backend->Initilize();
    // Subscribed last, so a bus event cannot reach a backend that is not yet initialised.
    if (Observer* bus = Observer::Instance()) {
        bus->AddObserver(GameEventsConfig::OnPlayMiniGame,
                         Observer::CallBackObsever::Of(this, &AnalyticsMgr::OnPlayMiniGame));
        bus->AddObserver(GameEventsConfig::OnShowInterComplete,
                         Observer::CallBackObsever::Of(this, &AnalyticsMgr::OnShowInterComplete));
    }
}

// Changes no count, unlike OnShowInterComplete: the Adjust backend reads the weapon-open count as
// it is stored at this moment.
void AnalyticsMgr::OnPlayMiniGame(ObserverParam* data) {
    for (auto& [kind, backend] : _arrAnalytics)
        backend->OnSendAnalytics(GameEventsConfig::OnPlayMiniGame, data);
}

void AnalyticsMgr::OnShowInterComplete(ObserverParam* data) {
    // Must come before the loop, because the Adjust backend reads the stored count to find its
    // milestone: a stored 4 becomes 5 here and the inter_5 token is sent. Done once per event,
    // however many backends there are.
    GameSettingMgr::NumberShowInter(GameSettingMgr::NumberShowInter() + 1);
    for (auto& [kind, backend] : _arrAnalytics)
        backend->OnSendAnalytics(GameEventsConfig::OnShowInterComplete, data);
}

void AnalyticsMgr::OnSendAnalytics(const std::string& nameEvent, ObserverParam* param) {
    try {
        for (auto& [kind, backend] : _arrAnalytics) backend->OnSendAnalytics(nameEvent, param);
    } catch (...) {
        // Analytics must never cost the app anything; the later backends miss this one event.
    }
}

void AnalyticsMgr::OnAdRevenue(const AdInforParam& adInfo) {
    try {
        for (auto& [kind, backend] : _arrAnalytics) backend->OnAdRevenue(adInfo);
    } catch (...) {
        // As OnSendAnalytics.
    }
}

void AnalyticsMgr::OnTrackingEvent(AnalyticType typeTracking, const std::string& eventName,
                                   const std::vector<std::string>& paramValue) {
    // Start allows each kind once, so the first match is the only one. A kind that is not live
    // drops the event, and a backend's exception reaches the caller, unlike in OnSendAnalytics.
    for (auto& [kind, backend] : _arrAnalytics) {
        if (kind == typeTracking) {
            backend->OnTrackingEvent(eventName, paramValue);
            return;
        }
    }
}

}  // namespace Varnexa
