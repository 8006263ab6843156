// The ad canvas: drawn above the views, dialogs and the loading screen, as a phone draws an ad
// SDK's own windows over the app. Each ad is plainly marked as a test ad with its format, network
// and ad unit.
#include "content/ads/ads_content.hpp"
#include "content/ui_builder.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/canvas.hpp"
#include "game/ads/admob_ads.hpp"
#include "game/ads/gdpr_script.hpp"
#include "game/dialog/dialog_gift_weapon.hpp"
#include "sdk/ads/ad_overlay.hpp"

namespace content {

namespace {

constexpr int kAdCanvasOrder = 200;  // over the loading canvas (100)
constexpr float kExpandedHeight = 520;
// Taken off the strip's bottom and added to its height, so its top edge stays exactly at
// kBannerHeight, where the expanded panel begins.
constexpr float kBleed = 8;

// A full-width band along the bottom of `parent`, `height` units high, `bottom` units up.
engine::GameObject& BottomBand(engine::GameObject& parent, std::string name, float bottom, float height) {
    // The width of 0 is an addition to the span between the anchors, set below to the parent's
    // left and right edges, so the band follows the parent's width. The pivot on the lower edge
    // makes `bottom` the height of that edge rather than of the band's middle: the expanded panel
    // runs from kBannerHeight to kBannerHeight + 520.
    engine::GameObject& band = ui::Rect(parent, std::move(name), {0, bottom}, {0, height});
    auto* rect = band.GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 0});
    rect->SetPivot({0.5f, 0});
    return band;
}

// Format, details and countdown are created with empty text and handed to `overlay` as references,
// through which they can be filled for each ad.
void BuildFullScreenAd(engine::GameObject& canvas, sdk::ads::AdOverlay& overlay) {
    engine::GameObject& ad = ui::Stretched(canvas, "FullScreenAd");
    // Covers the screen and takes every touch, so nothing underneath is hit.
    ui::AddImage(ad, "", engine::Color::Hex(0x16213e));
    ui::AddText(ui::Rect(ad, "Badge", {0, 780}, {700, 110}), "TEST AD", 72, engine::TextAnchor::MiddleCenter,
                engine::Color::Hex(0xffc857));
    engine::GameObject& creative = ui::Rect(ad, "Creative", {0, 120}, {900, 900});
    ui::AddImage(creative, "", engine::Color::Hex(0x2d4a7a));
    overlay._txtFormat =
        engine::Ref<engine::Text>(&ui::AddText(ui::Rect(creative, "Format", {0, 250}, {860, 140}), "", 80));
    overlay._txtDetails = engine::Ref<engine::Text>(
        &ui::AddText(ui::Rect(creative, "Details", {0, 0}, {860, 260}), "", 44,
                     engine::TextAnchor::MiddleCenter, engine::Color::Hex(0xd8e1f0)));
    overlay._txtCountdown = engine::Ref<engine::Text>(
        &ui::AddText(ui::Rect(ad, "Countdown", {0, -560}, {900, 200}), "", 56,
                     engine::TextAnchor::MiddleCenter, engine::Color::Hex(0xffc857)));
    engine::Button& close = ui::AddButton(ad, "Close", "Sprites/UI/close.svg", "", {0, 0}, {140, 140});
    auto* closeRect = close.gameObject().GetComponent<engine::RectTransform>();
    // Anchored to the top right corner, so the button stays 100 units in from both edges whatever
    // the screen's shape.
    closeRect->SetAnchors({1, 1}, {1, 1});
    closeRect->SetAnchoredPosition({-100, -100});
    // Hidden by its own flag as well as by the ad's: activating `_fullScreen` alone does not bring
    // the button up, it has to be activated through `_btnClose`.
    close.gameObject().SetActive(false);
    overlay._btnClose = engine::Ref<engine::Button>(&close);
    overlay._fullScreen = engine::Ref<engine::GameObject>(&ad);
    ad.SetActive(false);
}

// The stretched root has no image of its own, so the screen above the strip and the panel is not
// painted over. `_banner` switches both parts together, `_bannerExpanded` the panel alone.
void BuildBanner(engine::GameObject& canvas, sdk::ads::AdOverlay& overlay) {
    engine::GameObject& banner = ui::Stretched(canvas, "Banner");
    // Reaching a little below the screen, so no row of pixels at the edge shows what is underneath.
    engine::GameObject& strip = BottomBand(banner, "Strip", -kBleed, kBannerHeight + kBleed);
    auto& stripImage = ui::AddImage(strip, "", engine::Color::Hex(0x000000));
    auto& stripButton = strip.AddComponent<engine::Button>();
    // This button sits on the strip itself rather than on a child, so it shares the band's full
    // width, and its graphic is linked by hand to the image just added.
    stripButton.targetGraphic = engine::Ref<engine::Graphic>(&stripImage);
    overlay._btnBanner = engine::Ref<engine::Button>(&stripButton);
    overlay._txtBanner = engine::Ref<engine::Text>(&ui::AddText(ui::Stretched(strip, "Text"), "", 40,
                                                                engine::TextAnchor::MiddleCenter,
                                                                engine::Color::Hex(0xffc857)));
    // The collapsible banner opens expanded above the strip until its collapse button is tapped.
    engine::GameObject& expanded = BottomBand(banner, "Expanded", kBannerHeight, kExpandedHeight);
    ui::AddImage(expanded, "", engine::Color::Hex(0x203a43));
    ui::AddText(ui::Rect(expanded, "Text", {0, -60}, {900, 240}), "TEST AD\nCollapsible banner", 52);
    engine::Button& collapse =
        ui::AddButton(expanded, "Collapse", "Sprites/UI/button.svg", "Collapse", {0, 0}, {360, 100});
    auto* collapseRect = collapse.gameObject().GetComponent<engine::RectTransform>();
    // Hung from the middle of the panel's top edge, 75 units down, so it keeps its distance from
    // that edge if kExpandedHeight changes.
    collapseRect->SetAnchors({0.5f, 1}, {0.5f, 1});
    collapseRect->SetAnchoredPosition({0, -75});
    overlay._bannerExpanded = engine::Ref<engine::GameObject>(&expanded);
    overlay._btnCollapse = engine::Ref<engine::Button>(&collapse);
    overlay._banner = engine::Ref<engine::GameObject>(&banner);
    // Only the root is switched off. The expanded panel's own flag stays on, so the first
    // activation of the banner shows it too, unless `_bannerExpanded` has been switched off
    // before.
    banner.SetActive(false);
}

void BuildConsentForm(engine::GameObject& canvas, sdk::ads::AdOverlay& overlay) {
    engine::GameObject& form = ui::Stretched(canvas, "ConsentForm");
    // Black at 70 percent over the whole canvas: the app stays dimly visible around the panel.
    ui::AddImage(form, "", engine::Color(0, 0, 0, 0.7f));
    engine::GameObject& panel = ui::Rect(form, "Panel", {0, 0}, {940, 1100});
    ui::AddImage(panel, "", engine::Color::Hex(0xf4f4f4));
    ui::AddText(ui::Rect(panel, "Title", {0, 420}, {860, 120}), "Your privacy", 68,
                engine::TextAnchor::MiddleCenter, engine::Color::Hex(0x202020));
    ui::AddText(ui::Rect(panel, "Body", {0, 110}, {840, 460}),
                "This app and its ad partners would like to use data from your device to show "
                "ads that suit you and to measure them.\n\n(Test consent form)",
                40, engine::TextAnchor::MiddleCenter, engine::Color::Hex(0x303030));
    // Both answers have the same size and look. Their positions are 170 units apart and each is
    // 140 high, which leaves a gap of 30.
    overlay._btnConsent = engine::Ref<engine::Button>(
        &ui::AddButton(panel, "Consent", "Sprites/UI/button.svg", "Consent", {0, -260}, {640, 140}));
    overlay._btnNoConsent = engine::Ref<engine::Button>(&ui::AddButton(
        panel, "DoNotConsent", "Sprites/UI/button.svg", "Do not consent", {0, -430}, {640, 140}));
    overlay._consentForm = engine::Ref<engine::GameObject>(&form);
    form.SetActive(false);
}

}  // namespace

// Meant to run once per world: each call creates another canvas and another AdmobAds object, and
// both are kept across scene loads.
void BuildAds(engine::World& world) {
    engine::GameObject& canvas = world.CreateObject("AdCanvas");
    canvas.SetLayer(engine::LayerMask::NameToLayer("UI"));
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>().sortingOrder = kAdCanvasOrder;
    auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
    // The sizes in the builders above are in units of a 1080 x 1920 screen, where one unit is one
    // pixel. A match of 0.5 weighs width and height equally on other shapes.
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1080, 1920};
    scaler.matchWidthOrHeight = 0.5f;
    auto& overlay = canvas.AddComponent<sdk::ads::AdOverlay>();
    // The banner first, so a full-screen ad or the form covers it.
    BuildBanner(canvas, overlay);
    // Built after the banner and before the form, so the form in turn covers a full-screen ad.
    BuildFullScreenAd(canvas, overlay);
    BuildConsentForm(canvas, overlay);
    world.DontDestroyOnLoad(canvas);

    engine::GameObject& admob = world.CreateObject("AdmobAds");
    admob.AddComponent<Varnexa::AdmobAds>();
    world.DontDestroyOnLoad(admob);
    // The gift dialog's rewarded interstitial comes from the second network.
    Varnexa::DialogGiftWeapon::showRewardedInterstitial = [](Varnexa::Action onComplete) {
        // The hook is a static member and outlasts this call, so it captures nothing and looks the
        // instance up each time it runs. Without an instance it logs the error and `onComplete` is
        // not called.
        if (Varnexa::AdmobAds* ads = Varnexa::AdmobAds::Instance()) {
            ads->ShowAd(std::move(onComplete));
        } else {
            engine::Log::Error("Rewarded interstitial ad is not ready yet.");
        }
    };
}

// Separate from BuildAds, and the object is not marked here to survive a scene load, unlike the
// canvas and AdmobAds.
void BuildConsent(engine::World& world) {
    world.CreateObject("GDPR").AddComponent<Varnexa::GDPRScript>();
}

}  // namespace content
