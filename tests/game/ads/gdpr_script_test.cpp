/*
 * Runs the consent flow against a simulated consent service and checks the order of its steps,
 * read from the trace as phase and status pairs. The device status set before the flow starts
 * decides the path: a successful update is followed by a load, while showing the form needs a
 * required status. A choice made on the form ends in preferences and leads to one more load.
 */
#include "game/ads/gdpr_script.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "tests/game/ads/ads_scene.hpp"

namespace Varnexa {
namespace {

using sdk::ads::AdSandbox;
using sdk::ads::ConsentInformation;
using sdk::ads::ConsentStatus;

class GDPRScriptTest : public testing::AdsScene {
protected:
    // The consent flow's steps, as "phase:status".
    std::vector<std::string> Steps() const {
        std::vector<std::string> out;
        for (const auto& e : Events("consent"))
            out.push_back(e["phase"].get<std::string>() + ":" + e["status"].get<std::string>());
        return out;
    }
    void StartFlow() {
        world.CreateObject("GDPR").AddComponent<GDPRScript>();
        Seconds(1);
    }
};

TEST_F(GDPRScriptTest, WhenConsentIsNotNeededTheFormIsLoadedButNotShown) {
    for (ConsentStatus stored :
         {ConsentStatus::Unknown, ConsentStatus::NotRequired, ConsentStatus::Obtained}) {
        SCOPED_TRACE(sdk::ads::ConsentStatusName(stored));
        // The three cases share one world, so trace and consent state are cleared, or the steps
        // would pile up.
        trace.str("");
        ConsentInformation::Reset();
        ConsentInformation::SetDeviceStatus(stored);
        StartFlow();
        // Both unknown and not_required come out of the update as not_required; obtained stays
        // obtained.
        std::string status = stored == ConsentStatus::Obtained ? "obtained" : "not_required";
        EXPECT_EQ(Steps(), (std::vector<std::string>{"update:unknown", "updated:" + status, "load:" + status,
                                                     "loaded:" + status}));
        EXPECT_FALSE(AdSandbox::IsConsentFormShown());
    }
}

TEST_F(GDPRScriptTest, ARequiredConsentShowsTheFormAndTheChoiceIsStored) {
    BuildScreen();
    ConsentInformation::SetDeviceStatus(ConsentStatus::Required);
    StartFlow();
    ASSERT_TRUE(AdSandbox::IsConsentFormShown());
    engine::GameObject* form =
        engine::World::Current().FindObjectOfType<sdk::ads::AdOverlay>()->_consentForm.Get();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->activeSelf());
    ASSERT_TRUE(AdSandbox::ChooseConsent(false));
    Seconds(1);
    EXPECT_FALSE(form->activeSelf());
    // Declining also gives obtained: the status records that an answer was given, the separate
    // choice records which.
    EXPECT_EQ(engine::Prefs::GetString("consent_status"), "obtained");
    EXPECT_EQ(engine::Prefs::GetString("consent_choice"), "no_consent");
    // A fresh form is loaded afterwards and, consent now obtained, not shown.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"update:unknown", "updated:required", "load:required",
                                                 "loaded:required", "show:required", "dismissed:obtained",
                                                 "load:obtained", "loaded:obtained"}));
    EXPECT_FALSE(AdSandbox::IsConsentFormShown());
}

TEST_F(GDPRScriptTest, OfflineTheUpdateFailsIsLoggedAndEndsTheFlow) {
    engine::Connectivity::SetOnline(false);
    ConsentInformation::SetDeviceStatus(ConsentStatus::Required);
    // The capture has to exist before the flow runs, as the error is logged during it.
    engine::LogCapture log;
    StartFlow();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Network unavailable"));
    // The status stays unknown because the device's required status arrives only with a successful
    // update, so no load follows.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"update:unknown", "update_failed:unknown"}));
    EXPECT_FALSE(AdSandbox::IsConsentFormShown());
}

}  // namespace
}  // namespace Varnexa
