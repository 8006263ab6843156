#include "game/ads/ad_mgr.hpp"

namespace Varnexa {

void AdMgr::OnInit(Action) {}

void AdMgr::OnInterstitialView(Action onShowAdCompleted) {
    // No adapter: no interstitial can be shown, and the stamp does not move.
    if (onShowAdCompleted) onShowAdCompleted();
}

void AdMgr::OnRewardView(Action, Action onRewardFail) {
    // No adapter: nothing is ever ready, and a failure does not move the stamp.
    if (onRewardFail) onRewardFail();
}

bool AdMgr::IsRewardReady() const {
    return false;
}

void AdMgr::ShowAdIfReady(Action onHiddentAppOpenAds) {
    if (onHiddentAppOpenAds) onHiddentAppOpenAds();
}

bool AdMgr::IsAppOpenAdsReady() const {
    return false;
}

void AdMgr::OnBannerView(bool) {}

}  // namespace Varnexa
