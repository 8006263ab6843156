#pragma once
// Turns the banner ad on for tall screens, once, when it starts.
#include "engine/core/component.hpp"

namespace Varnexa {

class ScreenRatioShowBanner : public engine::Component {
public:
    // The ratio above which the banner is shown.
    static constexpr float kTallRatio = 1.7f;
    // True when the screen's height ÷ width, in floating point, is greater than kTallRatio
    // (exactly 1.7 is not).
    static bool IsTallScreen();

protected:
    // On a tall screen sets AdMgr.OnBannerView to true (shows the banner); otherwise does nothing.
    void Start() override;
};

}  // namespace Varnexa
