#include "game/ads/banner_space.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/ads/admob_ads.hpp"
#include "game/screen/my_safe_area.hpp"

namespace Varnexa {

void BannerSpace::Follow() {
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return;
    const auto* safe = gameObject().GetComponent<MySafeArea>();
    // Either network's banner: the mediation one while it is asked to show, the second network's
    // from its creation on (it shows itself when loaded, whatever the remove-ads flag says).
    const AdMgr* ads = AdMgr::Instance();
    bool banner = (ads && ads->IsBannerOn()) || AdmobAds::HasBanner();
    float wanted = (safe ? safe->bottomUnits : 0) + (banner ? _bannerUnits : 0);
    if (rect->offsetMin().y != wanted) rect->SetOffsetMin({rect->offsetMin().x, wanted});
}

}  // namespace Varnexa
