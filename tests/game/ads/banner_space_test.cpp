#include "game/ads/banner_space.hpp"

#include <memory>

#include "engine/core/screen.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/ads/admob_ads.hpp"
#include "game/screen/my_safe_area.hpp"
#include "sdk/ads/ad_sandbox.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace Varnexa {
namespace {

// An adapter that shows whatever it is asked to at once.
class ShowingAd : public IAd {
public:
    void OnInit(bool, Action, Action, Action, Action, RevenueAction, Action) override {}
    bool IsRewardReady() override { return true; }
    bool IsInterReady() override { return true; }
    void OnShowInter() override {}
    void OnShowBanner() override {}
    void OnShowReward() override {}
    void OnShowAppOpenAds() override {}
    void OnHideBanner() override {}
    bool IsAppOpenAdsReady() override { return true; }
};

class BannerSpaceTest : public engine::testing::WorldTest {
protected:
    AdMgr& ads = [this]() -> AdMgr& {
        auto& mgr = world.CreateObject("AdMgr").AddComponent<AdMgr>();
        mgr._ad = std::make_unique<ShowingAd>();
        return mgr;
    }();
    engine::GameObject& canvas = [this]() -> engine::GameObject& {
        engine::GameObject& c = world.CreateObject("Canvas");
        c.AddComponent<engine::RectTransform>();
        c.AddComponent<engine::Canvas>();
        auto& scaler = c.AddComponent<engine::CanvasScaler>();
        scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = {1080, 1920};
        return c;
    }();

    // A full-screen panel kept clear of the unsafe bands and of the banner.
    engine::RectTransform& AddPanel() {
        engine::GameObject& panel = world.CreateObject("Panel", &canvas);
        auto& rect = panel.AddComponent<engine::RectTransform>();
        rect.Stretch({0, 0}, {0, 0});
        panel.AddComponent<MySafeArea>();
        panel.AddComponent<BannerSpace>()._bannerUnits = 150;
        return rect;
    }
};

TEST_F(BannerSpaceTest, TheLowerEdgeRisesAboveTheBannerWhileItIsOnAndKeepsTheSafeInset) {
    // A bottom bar of 120 px on a 2400 px screen is 96 reference units.
    engine::Screen::SetDevice(1080, 2400, {0, 120, 1080, 2190});
    ads.OnBannerView(true);  // on before the panel starts, as after the loading screen
    engine::RectTransform& rect = AddPanel();
    Frames(1);
    EXPECT_NEAR(rect.offsetMin().y, 96 + 150, 1e-3f);
    ads.OnBannerView(false);
    Frames(1);
    EXPECT_NEAR(rect.offsetMin().y, 96, 1e-3f);
    ads.OnBannerView(true);
    Frames(1);
    EXPECT_NEAR(rect.offsetMin().y, 96 + 150, 1e-3f);
}

TEST_F(BannerSpaceTest, NoRoomIsKeptWhenThereIsNoNetworkToShowTheBanner) {
    engine::RectTransform& rect = AddPanel();
    ads._ad.reset();
    ads.OnBannerView(true);
    Frames(1);
    EXPECT_NEAR(rect.offsetMin().y, 0, 1e-3f);
}

TEST_F(BannerSpaceTest, TheSecondNetworksBannerGetsRoomToWhateverTheManagerWasAsked) {
    // Remove-ads on (the manager shows no banner) and a banner type other than "max": the second
    // network's banner is on screen all the same.
    engine::RectTransform& rect = AddPanel();
    ads.OnBannerView(false);
    auto& admob = world.CreateObject("AdmobAds").AddComponent<AdmobAds>();
    Frames(1);
    EXPECT_NEAR(rect.offsetMin().y, 0, 1e-3f);
    admob.LoadBannerAd();
    Frames(1);
    EXPECT_NEAR(rect.offsetMin().y, 150, 1e-3f);
}

}  // namespace
}  // namespace Varnexa
