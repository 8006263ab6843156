// A fresh world is a fresh run: whatever an earlier run left in the facades the game reads (input,
// the screen, the random generator, assets, templates, the network, singletons, the ad SDKs'
// callbacks and states, the game's own hooks) is not seen by the next one, and nobody clears it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/asset_store.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/core/random.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/templates.hpp"
#include "engine/core/world.hpp"
#include "engine/device/connectivity.hpp"
#include "engine/input/input.hpp"
#include "game/ads/admob_ads.hpp"
#include "game/analytics/analytics_service.hpp"
#include "game/analytics/fire_base_analytics_mgr.hpp"
#include "game/core/singleton.hpp"
#include "game/dialog/dialog_gift_weapon.hpp"
#include "sdk/ads/consent_sdk.hpp"
#include "sdk/ads/mediation_sdk.hpp"
#include "sdk/ads/mobile_ads.hpp"

namespace Varnexa {
namespace {

// The type sits in the unnamed namespace, so no other source file can register it. An instance
// found by the singleton case can only come from that case's own leave step.
struct Registered : Base::DesignPattern::PersistentSingleton<Registered> {};

struct Case {
    const char* what;
    std::function<void(engine::World&)> leave;  // what a run leaves behind
    std::function<bool()> fresh;                // whether a run sees none of it
};

// Built once, on first use. The lambdas capture nothing, so one table serves every world the test
// builds, and leave and fresh can communicate only through the facades themselves.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"a held pointer",
         [](engine::World&) {
             engine::Input::PointerDown({5, 5});
         },
         [] {
             // Both halves must hold: a button still down or a position still at (5, 5) each
             // counts as a leftover.
             return !engine::Input::GetMouseButton() && engine::Input::mousePosition() == engine::Vector2{};
         }},
        {"a paused app", [](engine::World&) { engine::Input::PauseApp(true); },
         [] { return !engine::Input::IsAppPaused(); }},
        {"another device",
         [](engine::World&) {
             engine::Screen::SetDevice(640, 480, {0, 0, 640, 480});
         },
         [] { return engine::Screen::width() == 1080 && engine::Screen::height() == 2340; }},
        {"a drawn random number", [](engine::World&) { engine::Random::Range(0, 1000); },
         [] {
             // Draws from the current run first, then builds a new world and compares with that
             // world's first draw. The two match only if the current run had drawn nothing before.
             // The check uses up a number itself, so a second call in the same world compares a
             // later draw with a first one. The wide range, 0 to 1 << 30, makes a chance match
             // unlikely.
             int drawn = engine::Random::Range(0, 1 << 30);
             engine::World probe;  // a fresh run's first draw
             return drawn == engine::Random::Range(0, 1 << 30);
         }},
        {"another asset root", [](engine::World&) { engine::AssetStore::SetRoot("/elsewhere"); },
         [] { return engine::AssetStore::Root() == "."; }},
        {"a registered template",
         [](engine::World&) { engine::Templates::Register("View/Left", [](engine::GameObject&) {}); },
         [] { return !engine::Templates::Has("View/Left"); }},
        {"an offline device", [](engine::World&) { engine::Connectivity::SetOnline(false); },
         [] { return engine::Connectivity::IsOnline(); }},
        {"a silenced listener", [](engine::World&) { engine::AudioListener::SetVolume(0); },
         [] { return engine::AudioListener::volume() == 1; }},
        {"an analytics service found ready",
         [](engine::World&) { FireBaseAnalyticsMgr::IsInitFirebaseComplete = true; },
         [] { return !FireBaseAnalyticsMgr::IsInitFirebaseComplete; }},
        {"a registered singleton",
         [](engine::World& w) { w.CreateObject("Registered").AddComponent<Registered>(); },
         [] { return Registered::Instance() == nullptr; }},
        {"a mediation callback",
         [](engine::World&) {
             // The handlers do nothing because only their number is checked. One goes on an ad
             // format's event and one on the SDK's own start event, and both lists must be empty
             // in a new run.
             sdk::ads::MediationCallbacks::Interstitial.OnAdLoadedEvent +=
                 [](const std::string&, const sdk::ads::MediationAdInfo&) {};
             sdk::ads::MediationCallbacks::OnSdkInitializedEvent +=
                 [](const sdk::ads::MediationSdkConfiguration&) {};
         },
         [] {
             return sdk::ads::MediationCallbacks::Interstitial.OnAdLoadedEvent.size() == 0 &&
                    sdk::ads::MediationCallbacks::OnSdkInitializedEvent.size() == 0;
         }},
        {"the second network's flags",
         [](engine::World&) {
             sdk::ads::MobileAds::RaiseAdEventsOnMainThread = true;
             AdmobAds::_isInitialized = true;
         },
         [] {
             // The second flag is tested for holding no value at all, so a run in which it had
             // been set to false would not count as fresh either.
             return !sdk::ads::MobileAds::RaiseAdEventsOnMainThread && !AdmobAds::_isInitialized->has_value();
         }},
        {"the game's hooks",
         [](engine::World&) {
             DialogGiftWeapon::showRewardedInterstitial = [](Action) {};
             AnalyticsService::logEvent = [](const std::string&, const AnalyticsService::Params&) {};
         },
         [] {
             return !DialogGiftWeapon::showRewardedInterstitial.get() && !AnalyticsService::logEvent.get();
         }},
    };
    return cases;
}

// Each case runs in a pair of worlds, one after the other. A failed ASSERT ends the whole test,
// while a failed EXPECT lets the remaining cases run.
TEST(FreshRun, NothingAnEarlierRunLeftIsSeenByTheNext) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        {
            // The inner block ends this world before the next one is built, so the two runs never
            // overlap.
            engine::World earlier;
            ASSERT_TRUE(c.fresh()) << "a run starts fresh";
            c.leave(earlier);
            // One frame passes first, so the leftover has to outlast a step and not just the call
            // that made it.
            earlier.Step(1.0 / 60);
            // Keeps the case honest: if leave changed nothing that fresh can see, the final check
            // would pass without proving anything.
            EXPECT_FALSE(c.fresh()) << "the case leaves something behind";
        }
        engine::World next;
        EXPECT_TRUE(c.fresh());
    }
}

}  // namespace
}  // namespace Varnexa
