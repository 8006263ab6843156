/*
 * Draws what the sandbox tells it to and sends button presses and the back key back to it.
 * Enabling the component registers it with AdSandbox, which then calls the Show and Hide methods;
 * the countdowns and the consent choice live there, not here. The one piece of ad state kept here
 * is whether the current banner can collapse, because expanding and collapsing is handled without
 * the sandbox.
 */
#include "sdk/ads/ad_overlay.hpp"

#include <string>

#include "engine/input/input.hpp"

namespace sdk::ads {

const char* AdOverlay::FormatLabel(AdKind kind) {
    switch (kind) {
        case AdKind::AppOpen:
            return "App-open ad";
        case AdKind::Inter:
            return "Interstitial";
        case AdKind::Reward:
            return "Rewarded video";
        case AdKind::Banner:
            return "Banner";
        case AdKind::RewardInter:
            return "Rewarded interstitial";
    }
    return "Ad";
}

void AdOverlay::Start() {
    // The sandbox itself refuses a close that comes too early, so the listener needs no check.
    if (_btnClose) _btnClose->onClick.AddListener([] { AdSandbox::CloseFullScreen(); });
    if (_btnCollapse) {
        // The listener holds a Ref instead of a bare this, and looks the overlay up again at each
        // click before touching it.
        engine::Ref<AdOverlay> self(this);
        _btnCollapse->onClick.AddListener([self] {
            if (AdOverlay* overlay = self.Get()) SetActive(overlay->_bannerExpanded, false);
        });
    }
    if (_btnBanner) {
        engine::Ref<AdOverlay> self(this);
        _btnBanner->onClick.AddListener([self] {
            AdOverlay* overlay = self.Get();
            if (overlay && overlay->collapsible_) SetActive(overlay->_bannerExpanded, true);
        });
    }
    if (_btnConsent) _btnConsent->onClick.AddListener([] { AdSandbox::ChooseConsent(true); });
    if (_btnNoConsent) _btnNoConsent->onClick.AddListener([] { AdSandbox::ChooseConsent(false); });
}

void AdOverlay::Update() {
    if (engine::Input::Device::GetKeyDown(engine::KeyCode::Escape)) AdSandbox::BackKey();
}

void AdOverlay::OnEnable() {
    AdSandbox::SetOverlay(this);
}

void AdOverlay::OnDisable() {
    // Unregisters the overlay so that the sandbox does not go on calling a disabled screen.
    AdSandbox::SetOverlay(nullptr);
}

void AdOverlay::SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

void AdOverlay::ShowFullScreen(const FullScreenState& state) {
    if (!state.ad) return;
    const FullScreenAd& ad = *state.ad;
    if (_txtFormat) _txtFormat->text = FormatLabel(ad.kind);
    if (_txtDetails) _txtDetails->text = ad.network + " via " + ad.sdk + "\nAd unit: " + ad.unit;
    if (_txtCountdown) {
        std::string text;
        if (ad.rewarded) {
            text =
                state.rewardGranted ? "Reward granted" : "Reward in " + std::to_string(state.rewardIn) + " s";
            // With 3 s to close and 10 s to the reward, the text starts as "Reward in 10 s" over
            // "Close in 3". Three steps later it reads "Reward in 7 s" over the warning that
            // closing forfeits the reward.
            if (state.closeIn > 0) {
                text += "\nClose in " + std::to_string(state.closeIn);
            } else if (!state.rewardGranted) {
                text += "\nClosing now gives no reward";
            }
        } else {
            text = state.closeIn > 0 ? "Close in " + std::to_string(state.closeIn) : "";
        }
        _txtCountdown->text = text;
    }
    if (_btnClose) _btnClose->gameObject().SetActive(state.closeIn == 0);
    SetActive(_fullScreen, true);
}

void AdOverlay::HideFullScreen() {
    SetActive(_fullScreen, false);
}

void AdOverlay::ShowBanner(const BannerAd& banner) {
    if (_txtBanner) _txtBanner->text = "TEST BANNER  " + banner.sdk + "  " + banner.unit;
    // Remembered for later clicks on the strip: a plain banner must not open the expanded panel.
    collapsible_ = banner.collapsible;
    SetActive(_bannerExpanded, banner.collapsible);
    SetActive(_banner, true);
}

void AdOverlay::HideBanner() {
    SetActive(_banner, false);
}

void AdOverlay::ShowConsentForm() {
    SetActive(_consentForm, true);
}

void AdOverlay::HideConsentForm() {
    SetActive(_consentForm, false);
}

}  // namespace sdk::ads
