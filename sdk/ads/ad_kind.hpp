#pragma once
// The kinds of ad the two simulated networks serve, named as scripts and the trace name them.
#include <optional>
#include <string_view>

namespace sdk::ads {

enum class AdKind {
    AppOpen,      // "app_open", the mediation network's app-open ad
    Inter,        // "inter", its interstitial
    Reward,       // "reward", its rewarded ad
    Banner,       // "banner", either network's banner
    RewardInter,  // "reward_inter", the second network's rewarded interstitial
};
inline constexpr int kAdKindCount = 5;

constexpr std::string_view AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::AppOpen:
            return "app_open";
        case AdKind::Inter:
            return "inter";
        case AdKind::Reward:
            return "reward";
        case AdKind::Banner:
            return "banner";
        case AdKind::RewardInter:
            return "reward_inter";
    }
    return "?";
}

// The kind named `name`, or none for a name that is not one of the five.
constexpr std::optional<AdKind> ParseAdKind(std::string_view name) {
    for (int i = 0; i < kAdKindCount; ++i) {
        if (AdKindName(static_cast<AdKind>(i)) == name) return static_cast<AdKind>(i);
    }
    return std::nullopt;
}

}  // namespace sdk::ads
