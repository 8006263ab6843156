/*
 * Looks up the fill settings of an ad kind and checks a whole model before it is used. Problem
 * reaches each kind's settings through Of and stops at the first bad value, so one message is
 * reported at a time.
 */
#include "sdk/ads/ad_fill_model.hpp"

namespace sdk::ads {

const UnitFill& AdFill::Of(AdKind kind) const {
    switch (kind) {
        case AdKind::AppOpen:
            return app_open;
        case AdKind::Inter:
            return inter;
        case AdKind::Reward:
            return reward;
        case AdKind::Banner:
            return banner;
        case AdKind::RewardInter:
            return reward_inter;
    }
    // Reached only by a value outside the enumerators, which gets the interstitial's settings.
    return inter;
}

std::optional<std::string> AdFill::Problem() const {
    // Both comparisons must hold, so a NaN is rejected as well.
    auto rate = [](double v) { return v >= 0 && v <= 1; };
    // Times are counted down in whole seconds and timers: an hour is more than any ad takes.
    auto time = [](double v) { return v >= 0 && v <= kMaxSeconds; };
    if (!time(initLatency) || !time(closeAfterSeconds) || !time(rewardAfterSeconds))
        return std::string("initLatency, closeAfterSeconds and rewardAfterSeconds must be 0 to 3600 seconds");
    for (int i = 0; i < kAdKindCount; ++i) {
        auto kind = static_cast<AdKind>(i);
        const UnitFill& u = Of(kind);
        std::string name(AdKindName(kind));
        if (!rate(u.fillRate)) return name + ".fillRate must be between 0 and 1";
        if (!rate(u.displayFailRate)) return name + ".displayFailRate must be between 0 and 1";
        // Equal bounds are accepted and give a fixed latency; a minimum of 2 with a maximum of 1
        // is refused.
        if (!time(u.loadLatencyMin) || !time(u.loadLatencyMax) || u.loadLatencyMax < u.loadLatencyMin)
            return name +
                   ": loadLatencyMin and loadLatencyMax must be 0 to 3600 seconds, the minimum at most the "
                   "maximum";
        if (u.revenue < 0) return name + ".revenue must not be negative";
    }
    return std::nullopt;
}

}  // namespace sdk::ads
