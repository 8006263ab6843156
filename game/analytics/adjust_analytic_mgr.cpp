/*
 * Turns two game events and ad revenue into attribution SDK calls. For an event it reads a stored
 * count, asks the tokens for that count's milestone and sends only if there is one. The
 * interstitial count must be raised before the event gets here, which AnalyticsMgr does.
 */
#include "game/analytics/adjust_analytic_mgr.hpp"

#include <stdexcept>

#include "game/core/game_events_config.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "sdk/attribution/attribution_sdk.hpp"

namespace Varnexa {

using Base::DesignPattern::GameEventsConfig;

namespace {
// Looked up on each call, so a service that starts after this backend was created is still found.
// With none it throws.
sdk::AttributionSdk& Sdk() {
    sdk::AttributionSdk* service = sdk::AttributionSdk::Current();
    if (!service) throw std::runtime_error("no attribution service");
    return *service;
}
}  // namespace

AdjustAnalyticMgr::AdjustAnalyticMgr() : tokens_(AdjustTokens::Load()) {}

void AdjustAnalyticMgr::OnSendAnalytics(const std::string& analyticsName,
                                        Base::DesignPattern::ObserverParam*) {
    // A count of 10 sends the token of unit_gun_10; 11 sends nothing.
    if (analyticsName == GameEventsConfig::OnPlayMiniGame) {
        Track(tokens_.GunMilestone(GameSettingMgr::NumChangeGun()));
    } else if (analyticsName == GameEventsConfig::OnShowInterComplete) {
        Track(tokens_.InterMilestone(GameSettingMgr::NumberShowInter()));
    }
}

void AdjustAnalyticMgr::Track(const std::optional<std::string>& token) {
    if (!token) return;
    Sdk().TrackEvent(sdk::AttributionEvent(*token));
}

void AdjustAnalyticMgr::OnAdRevenue(const AdInforParam& adInfo) {
    sdk::AttributionAdRevenue revenue("applovin_max_sdk");
    revenue.setRevenue(adInfo.Revenue, adInfo.CurrentcyCode);
    revenue.adRevenueNetwork = adInfo.NetworkName;
    revenue.adRevenueUnit = adInfo.AdUnitIdentifier;
    revenue.adRevenuePlacement = adInfo.Placement;
    Sdk().TrackAdRevenue(revenue);
}

}  // namespace Varnexa
