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
    return inter;
}

std::optional<std::string> AdFill::Problem() const {
    auto rate = [](double v) { return v >= 0 && v <= 1; };
    if (initLatency < 0 || closeAfterSeconds < 0 || rewardAfterSeconds < 0)
        return std::string("initLatency, closeAfterSeconds and rewardAfterSeconds must not be negative");
    for (int i = 0; i < kAdKindCount; ++i) {
        auto kind = static_cast<AdKind>(i);
        const UnitFill& u = Of(kind);
        std::string name(AdKindName(kind));
        if (!rate(u.fillRate)) return name + ".fillRate must be between 0 and 1";
        if (!rate(u.displayFailRate)) return name + ".displayFailRate must be between 0 and 1";
        if (u.loadLatencyMin < 0 || u.loadLatencyMax < u.loadLatencyMin)
            return name + ": loadLatencyMin must be >= 0 and at most loadLatencyMax";
        if (u.revenue < 0) return name + ".revenue must not be negative";
    }
    return std::nullopt;
}

}  // namespace sdk::ads
