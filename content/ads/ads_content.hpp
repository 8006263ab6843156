#pragma once
// The advertising side of the scenes: the ad canvas the simulated networks draw on (full-screen
// test ads, the banner strip, the consent form) and the second network's adapter, both surviving
// scene loads; and the consent flow of the main scene.
#include "engine/core/world.hpp"

namespace content {

// The banner strip's height in the canvases' reference units; the screens keep their controls
// above it while the banner is on.
inline constexpr float kBannerHeight = 150;

// In the first scene, after the screens: the ad canvas over everything, the AdmobAds adapter, and
// the gift dialog's rewarded interstitial wired to it.
void BuildAds(engine::World& world);
// In the main scene: the consent flow, which runs when that scene starts.
void BuildConsent(engine::World& world);

}  // namespace content
