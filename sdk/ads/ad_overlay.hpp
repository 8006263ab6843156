#pragma once
// The simulated networks' own screen: the full-screen test ad, the banner strip and the consent
// form, drawn on a canvas above the app's views and dialogs. The ad canvas's builder (content)
// makes the objects and sets these fields; while enabled the overlay is the sandbox's screen.
//
// A full-screen ad or form covers the whole screen with a picture that takes hits, so a touch
// reaches the ad and never what is underneath; the back key goes to it too (AdSandbox::BackKey).
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "sdk/ads/ad_sandbox.hpp"

namespace sdk::ads {

class AdOverlay : public engine::Component, public AdOverlayOutput {
public:
    // The full-screen ad: its root (covering the screen), texts and close button.
    engine::Ref<engine::GameObject> _fullScreen;
    engine::Ref<engine::Text> _txtFormat;     // "Interstitial", "Rewarded video"...
    engine::Ref<engine::Text> _txtDetails;    // network and ad unit
    engine::Ref<engine::Text> _txtCountdown;  // "Close in 3", "Reward in 7 s"...
    engine::Ref<engine::Button> _btnClose;
    // The banner strip at the bottom, and the collapsible banner's expanded panel above it.
    engine::Ref<engine::GameObject> _banner;
    engine::Ref<engine::Text> _txtBanner;
    engine::Ref<engine::GameObject> _bannerExpanded;
    engine::Ref<engine::Button> _btnCollapse;
    engine::Ref<engine::Button> _btnBanner;  // the strip: a collapsed collapsible banner expands again
    // The consent form.
    engine::Ref<engine::GameObject> _consentForm;
    engine::Ref<engine::Button> _btnConsent;
    engine::Ref<engine::Button> _btnNoConsent;

    void ShowFullScreen(const FullScreenState& state) override;
    void HideFullScreen() override;
    void ShowBanner(const BannerAd& banner) override;
    void HideBanner() override;
    void ShowConsentForm() override;
    void HideConsentForm() override;

    // "Interstitial" for AdKind::Inter, and so on.
    static const char* FormatLabel(AdKind kind);

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static void SetActive(const engine::Ref<engine::GameObject>& object, bool active);

    bool collapsible_ = false;
};

}  // namespace sdk::ads
