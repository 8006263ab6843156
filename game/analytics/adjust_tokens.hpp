#pragma once
// The attribution service's tokens for this app: build configuration, kept in the asset
// "Config/AdjustTokens" (assets/Config/AdjustTokens.json). The app token is 12 lowercase letters
// or digits, each event token 6.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/reflect.hpp"

namespace Varnexa {

struct AdjustTokens {
    std::string AppToken;
    std::string unit_gun_5;
    std::string unit_gun_10;
    std::string unit_gun_15;
    std::string unit_gun_20;
    std::string unit_gun_25;
    std::string unit_gun_30;
    std::string unit_gun_35;
    std::string unit_gun_40;
    std::string unit_gun_45;
    std::string unit_gun_50;
    std::string unit_gun_55;
    std::string unit_gun_60;
    std::string inter_5;
    std::string inter_10;
    std::string inter_15;
    std::string inter_20;
    std::string inter_25;
    std::string inter_30;
    std::string inter_35;
    std::string inter_40;
    std::string inter_45;
    std::string inter_50;

    static constexpr auto Fields() {
        return std::tuple{engine::Field("AppToken", &AdjustTokens::AppToken),
                          engine::Field("unit_gun_5", &AdjustTokens::unit_gun_5),
                          engine::Field("unit_gun_10", &AdjustTokens::unit_gun_10),
                          engine::Field("unit_gun_15", &AdjustTokens::unit_gun_15),
                          engine::Field("unit_gun_20", &AdjustTokens::unit_gun_20),
                          engine::Field("unit_gun_25", &AdjustTokens::unit_gun_25),
                          engine::Field("unit_gun_30", &AdjustTokens::unit_gun_30),
                          engine::Field("unit_gun_35", &AdjustTokens::unit_gun_35),
                          engine::Field("unit_gun_40", &AdjustTokens::unit_gun_40),
                          engine::Field("unit_gun_45", &AdjustTokens::unit_gun_45),
                          engine::Field("unit_gun_50", &AdjustTokens::unit_gun_50),
                          engine::Field("unit_gun_55", &AdjustTokens::unit_gun_55),
                          engine::Field("unit_gun_60", &AdjustTokens::unit_gun_60),
                          engine::Field("inter_5", &AdjustTokens::inter_5),
                          engine::Field("inter_10", &AdjustTokens::inter_10),
                          engine::Field("inter_15", &AdjustTokens::inter_15),
                          engine::Field("inter_20", &AdjustTokens::inter_20),
                          engine::Field("inter_25", &AdjustTokens::inter_25),
                          engine::Field("inter_30", &AdjustTokens::inter_30),
                          engine::Field("inter_35", &AdjustTokens::inter_35),
                          engine::Field("inter_40", &AdjustTokens::inter_40),
                          engine::Field("inter_45", &AdjustTokens::inter_45),
                          engine::Field("inter_50", &AdjustTokens::inter_50)};
    }

    static constexpr const char* kAssetPath = "Config/AdjustTokens";
    // The weapon-open milestones' tokens by count (5, 10, ... 60), and the interstitial ones (5 ... 50).
    std::optional<std::string> GunMilestone(int count) const;
    std::optional<std::string> InterMilestone(int count) const;
    // What is wrong with the tokens, one text per field; empty when every token has its form.
    std::vector<std::string> Problems() const;
    // The asset's tokens, loaded once. A missing or malformed asset, or a token of the wrong
    // form, is logged as an error naming the asset and the field; such tokens are left empty and
    // their milestones are not reported.
    static const AdjustTokens& Load();
};

}  // namespace Varnexa
