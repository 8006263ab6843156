#pragma once
// Keeps a panel's lower edge above the banner ad while either network's banner is on. The ad
// network draws the banner over the app, so controls left under it could be neither seen nor
// touched.
#include "engine/core/component.hpp"

namespace Varnexa {

// Goes on an object with a RectTransform, beside its MySafeArea: the lower edge offset becomes the
// safe area's bottom inset (0 without one) plus the banner's height while the banner is on.
class BannerSpace : public engine::Component {
public:
    // The banner strip's height, in the canvas scaler's reference units.
    float _bannerUnits = 150;

protected:
    void Start() override { Follow(); }
    void LateUpdate() override { Follow(); }

private:
    void Follow();
};

}  // namespace Varnexa
