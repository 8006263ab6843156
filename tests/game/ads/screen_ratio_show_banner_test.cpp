/*
 * Checks the rule that decides from the screen's proportions whether a banner is wanted, and that
 * a component applies it when it starts. One table of sizes feeds both the direct check and the
 * start-up check, so the two are held to the same answers.
 */
#include "game/ads/screen_ratio_show_banner.hpp"

#include "engine/core/log.hpp"
#include "engine/core/screen.hpp"
#include "game/ads/ad_mgr.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace Varnexa {
namespace {

struct RatioCase {
    int width, height;
    bool tall;
};
// 2400 × 1080 (2.22) and 1920 × 1080 (1.78) show the banner; 2048 × 1536 (1.33) and exactly 1.7 do not.
const RatioCase kCases[] = {
    {1080, 2400, true},  {1080, 1920, true},  {1536, 2048, false},
    {1000, 1700, false}, {1080, 1836, false}, {1080, 1837, true},
};

class ScreenRatioShowBannerTest : public engine::testing::WorldTest {
protected:
    static void SetScreen(const RatioCase& c) {
        engine::Screen::SetDevice(c.width, c.height,
                                  {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)});
    }
};

TEST_F(ScreenRatioShowBannerTest, OnlyScreensTallerThan17TimesTheirWidthCount) {
    for (const RatioCase& c : kCases) {
        SetScreen(c);
        // The limit is strict: 1836 / 1080 is exactly 1.7 and fails, one pixel more gives about
        // 1.7009 and passes.
        EXPECT_EQ(ScreenRatioShowBanner::IsTallScreen(), c.tall) << c.height << "x" << c.width;
    }
}

TEST_F(ScreenRatioShowBannerTest, AtStartATallScreenAsksTheAdManagerForTheBanner) {
    // With no ad manager in the scene, asking for it is logged: that tells whether the banner was asked for.
    for (const RatioCase& c : kCases) {
        SCOPED_TRACE(c.height * 10000 + c.width);
        // A new world per case holds no ad manager and no banner object from the case before.
        engine::World fresh;
        SetScreen(c);
        fresh.CreateObject("Banner").AddComponent<ScreenRatioShowBanner>();
        // The capture starts after the component is added, so the warning it sees comes from the
        // step that starts it.
        engine::LogCapture log;
        fresh.Step(kFrame);
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "AdMgr == null."), c.tall);
    }
}

TEST_F(ScreenRatioShowBannerTest, WithAnAdManagerPresentTheRequestGoesThroughQuietly) {
    SetScreen(kCases[0]);
    world.CreateObject("AdMgr").AddComponent<AdMgr>();
    world.CreateObject("Banner").AddComponent<ScreenRatioShowBanner>();
    engine::LogCapture log;
    Frames(2);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace Varnexa
