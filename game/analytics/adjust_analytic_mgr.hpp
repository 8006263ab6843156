#pragma once
// The backend for the attribution service (the attribution SDK stand-in, sdk/attribution):
// milestone events when the stored weapon-open count reaches 5, 10, ... 60 and the stored
// interstitial count 5, 10, ... 50, and every ad revenue record. The service itself is started by
// its own component in the first scene; this backend does not start it. Errors reach the caller
// (the dispatcher drops them).
#include "game/analytics/adjust_tokens.hpp"
#include "game/analytics/i_analytics.hpp"

namespace Varnexa {

class AdjustAnalyticMgr : public IAnalytics {
public:
    // The tokens from the build's asset (AdjustTokens::Load), or given ones.
    AdjustAnalyticMgr();
    explicit AdjustAnalyticMgr(const AdjustTokens& tokens) : tokens_(tokens) {}

    void Initilize() override {}
    // "levelstart": the weapon-open milestone of the stored count, if it is one;
    // "OnShowInterComplete": the interstitial milestone of the stored count. The payload is not read.
    void OnSendAnalytics(const std::string& analyticsName,
                         Base::DesignPattern::ObserverParam* dataSend) override;
    void OnTrackingEvent(const std::string&, const std::vector<std::string>&) override {}
    // An ad-revenue record with source "applovin_max_sdk", whichever network served it.
    void OnAdRevenue(const AdInforParam& adInfo) override;

private:
    void Track(const std::optional<std::string>& token);
    AdjustTokens tokens_;
};

}  // namespace Varnexa
