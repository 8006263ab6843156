/*
 * Feeds game events and ad revenue to the attribution backend and reads what was sent from the
 * trace. Milestone events take their number from the stored counters, not from the event's record,
 * so tests set a counter and then send with a null record. Tokens that spell out their number show
 * which milestone matched; the tokens loaded from the built assets are checked apart.
 */
#include "game/analytics/adjust_analytic_mgr.hpp"

#include <gtest/gtest.h>

#include "engine/assets/asset_store.hpp"
#include "engine/core/log.hpp"
#include "game/analytics/engine_analytics_mgr.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "tests/game/analytics/analytics_scene.hpp"

namespace Varnexa {
namespace {

AdjustTokens Tokens() {
    AdjustTokens tokens;
    tokens.AppToken = "abcdefghijkl";
    engine::ForEachField(tokens, [](std::string_view name, std::string& value) {
        // The token is the part after the last underscore plus tok, so inter_10 gets 10tok; a name
        // without an underscore is used whole, because npos + 1 wraps to 0.
        if (name != "AppToken") value = std::string(name.substr(name.rfind('_') + 1)) + "tok";
    });
    return tokens;
}

class AdjustTest : public testing::AnalyticsScene {
protected:
    AdjustAnalyticMgr adjust{Tokens()};

    std::vector<nlohmann::ordered_json> Tracked() const { return Events("attribution"); }
};

TEST_F(AdjustTest, WeaponOpenCountReportsOnlyItsExactMilestones) {
    struct Case {
        int count;
        const char* token;  // null: nothing
    };
    // Values just past a milestone, zero and a negative send nothing: only equality counts, so 60
    // gives 60tok but 61 gives none.
    for (Case c : {Case{5, "5tok"}, Case{6, nullptr}, Case{0, nullptr}, Case{60, "60tok"}, Case{61, nullptr},
                   Case{65, nullptr}, Case{-5, nullptr}}) {
        ClearTrace();
        GameSettingMgr::NumChangeGun(c.count);
        adjust.OnSendAnalytics("levelstart", nullptr);
        auto tracked = Tracked();
        if (!c.token) {
            EXPECT_TRUE(tracked.empty()) << c.count;
        } else {
            ASSERT_EQ(tracked.size(), 1u) << c.count;
            EXPECT_EQ(tracked[0]["token"], c.token);
        }
    }
}

TEST_F(AdjustTest, InterstitialMilestonesStopAtFifty) {
    GameSettingMgr::NumberShowInter(50);
    adjust.OnSendAnalytics("OnShowInterComplete", nullptr);
    // 55 has a weapon token but no interstitial one, so a lookup in the wrong table would show
    // here.
    GameSettingMgr::NumberShowInter(55);
    adjust.OnSendAnalytics("OnShowInterComplete", nullptr);
    adjust.OnSendAnalytics("levelend", nullptr);
    auto tracked = Tracked();
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0]["token"], "50tok");
}

TEST_F(AdjustTest, RevenueIsTrackedUnderTheMediationSourceEvenWithoutPlacement) {
    AdInforParam info;
    info.NetworkName = "AdMob";
    info.AdUnitIdentifier = "unit-2";
    info.Revenue = 0.01;
    info.CurrentcyCode = "USD";
    adjust.OnAdRevenue(info);
    auto tracked = Tracked();
    ASSERT_EQ(tracked.size(), 1u);
    // The source is fixed text, while the network comes from the record.
    EXPECT_EQ(tracked[0]["source"], "applovin_max_sdk");
    EXPECT_EQ(tracked[0]["network"], "AdMob");
    EXPECT_EQ(tracked[0]["unit"], "unit-2");
    EXPECT_EQ(tracked[0]["placement"], "");
    EXPECT_DOUBLE_EQ(tracked[0]["revenue"].get<double>(), 0.01);
    ASSERT_EQ(attribution->queue().stats().queued, 1u) << "queued for the service";
}

TEST_F(AdjustTest, BuildTokensHaveTheServicesForm) {
    engine::AssetStore::SetRoot(VT_BINARY_DIR "/assets");
    engine::LogCapture log;
    const AdjustTokens& tokens = AdjustTokens::Load();
    EXPECT_TRUE(tokens.Problems().empty());
    EXPECT_EQ(tokens.AppToken.size(), 12u);
    EXPECT_TRUE(tokens.GunMilestone(55).has_value());
    EXPECT_FALSE(tokens.InterMilestone(55).has_value());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    // Load returns a const reference, so the faulty token goes into a copy and the loaded set
    // stays as it is.
    AdjustTokens bad = tokens;
    bad.inter_10 = "UPPER1";
    ASSERT_EQ(bad.Problems().size(), 1u);
    EXPECT_NE(bad.Problems()[0].find("inter_10"), std::string::npos);
}

TEST_F(AdjustTest, EngineBackendAcceptsEverythingWithoutEffect) {
    EngineAnalyticsMgr engineBackend;
    engineBackend.Initilize();
    ConfigParamPlayMiniGame played;
    engineBackend.OnSendAnalytics("levelstart", &played);
    engineBackend.OnAdRevenue(AdInforParam{});
    engineBackend.OnTrackingEvent("x", {"a"});
    EXPECT_TRUE(Tracked().empty());
    EXPECT_TRUE(Events("analytics").empty());
}

}  // namespace
}  // namespace Varnexa
