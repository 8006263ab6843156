#pragma once
// An ad network as the ad manager drives it. The adapter runs onAppOpenAd when an app-open ad it
// showed is closed; onInter when an interstitial it showed is closed or fails to display;
// onRewardSuccess when the user earned a rewarded ad's reward; onRewardFail when a rewarded ad
// fails to display; onRevenuePaid once per paid impression of any format.
#include <functional>

#include "game/analytics/ad_infor_param.hpp"
#include "game/core/actions.hpp"

namespace Varnexa {

using RevenueAction = std::function<void(const AdInforParam&)>;

class IAd {
public:
    virtual ~IAd() = default;
    virtual void OnInit(bool isremoveads, Action onAppOpenAd, Action onInter, Action onRewardSuccess,
                        Action onRewardFail, RevenueAction onRevenuePaid, Action onCompleteInitAd) = 0;
    virtual bool IsRewardReady() = 0;
    virtual bool IsInterReady() = 0;
    virtual void OnShowInter() = 0;
    virtual void OnShowBanner() = 0;
    virtual void OnShowReward() = 0;
    virtual void OnShowAppOpenAds() = 0;
    virtual void OnHideBanner() = 0;
    virtual bool IsAppOpenAdsReady() = 0;
};

}  // namespace Varnexa
