#include "game/ads/banner_space.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/utilities/my_safe_area.hpp"

namespace Varnexa {

void BannerSpace::Follow() {
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return;
    const auto* safe = gameObject().GetComponent<MySafeArea>();
    const AdMgr* ads = AdMgr::Instance();
    float wanted = (safe ? safe->bottomUnits : 0) + (ads && ads->IsBannerOn() ? _bannerUnits : 0);
    if (rect->offsetMin().y != wanted) rect->SetOffsetMin({rect->offsetMin().x, wanted});
}

}  // namespace Varnexa
