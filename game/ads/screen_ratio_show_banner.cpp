/*
 * Asks the ad manager for the banner once, provided the screen is tall and a manager exists.
 */
#include "game/ads/screen_ratio_show_banner.hpp"

#include "engine/core/screen.hpp"
#include "game/ads/ad_mgr.hpp"

namespace Varnexa {

bool ScreenRatioShowBanner::IsTallScreen() {
    // Cast before dividing: 1920 / 1080 gives 1.78, while integer division would give 1.
    return static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width()) >
           kTallRatio;
}

void ScreenRatioShowBanner::Start() {
    if (!IsTallScreen()) return;
    if (AdMgr* ads = AdMgr::Instance()) ads->OnBannerView(true);
}

}  // namespace Varnexa
