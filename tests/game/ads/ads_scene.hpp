#pragma once
// The advertising side on its own: the bus, the settings, the ad manager with its mediation
// adapter over the simulated networks (filling every load unless a test says otherwise), the
// second network's adapter, the ad screen, and the trace read back as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/ads/ads_content.hpp"
#include "engine/assets/asset_store.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/device/connectivity.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/trace/trace.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/ads/admob_ads.hpp"
#include "game/ads/applovin_ads.hpp"
#include "game/analytics/analytics_mgr.hpp"
#include "game/analytics/analytics_service.hpp"
#include "game/core/game_events_config.hpp"
#include "game/core/observer.hpp"
#include "game/data/data_api_controller.hpp"
#include "game/data/data_trigger.hpp"
#include "game/data/game_setting_mgr.hpp"
#include "game/dialog/dialog_gift_weapon.hpp"
#include "sdk/ads/ad_overlay.hpp"
#include "sdk/ads/ad_sandbox.hpp"
#include "sdk/ads/consent_sdk.hpp"
#include "sdk/ads/mediation_sdk.hpp"
#include "sdk/ads/mobile_ads.hpp"

namespace Varnexa::testing {

// The analytics dispatcher with one backend that keeps the revenue records it is handed.
class RevenueAnalytics : public AnalyticsMgr {
public:
    std::vector<AdInforParam>* records = nullptr;

protected:
    std::unique_ptr<IAnalytics> CreateAnalytics(AnalyticType) override {
        struct Backend : IAnalytics {
            std::vector<AdInforParam>* records;
            explicit Backend(std::vector<AdInforParam>* r) : records(r) {}
            void Initilize() override {}
            void OnSendAnalytics(const std::string&, Base::DesignPattern::ObserverParam*) override {}
            void OnTrackingEvent(const std::string&, const std::vector<std::string>&) override {}
            void OnAdRevenue(const AdInforParam& adInfo) override { records->push_back(adInfo); }
        };
        return std::make_unique<Backend>(records);
    }
};

class AdsScene : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    engine::World world{engine::RunSetup().WithAssetRoot(std::string(VT_BINARY_DIR) + "/assets")};
    engine::PrefsStore store = engine::PrefsStore::MemoryOnly();
    engine::UseScope<engine::PrefsStore> storeInUse = engine::Prefs::Use(&store);
    std::stringstream trace;
    AdMgr* ads = nullptr;
    std::vector<AdInforParam> revenue;
    std::vector<std::string> analytics;
    std::vector<std::string> topics;
    // On once the scene is set up, so the trace holds what the test does.
    std::optional<engine::UseScope<std::ostream>> traceInUse;

    void SetUp() override {
        sdk::ads::AdSandbox::SetFillMode(sdk::ads::FillMode::All);
        AnalyticsService::logEvent = [this](const std::string& name, const AnalyticsService::Params& params) {
            std::string line = name;
            for (const auto& [k, v] : params) line += " " + k + "=" + v;
            analytics.push_back(line);
        };
        bus = &world.CreateObject("Observer").AddComponent<Base::DesignPattern::Observer>();
        bus->AddObserver(
            Base::DesignPattern::GameEventsConfig::OnShowInterComplete,
            Base::DesignPattern::Observer::CallBackObsever::Of(this, &AdsScene::OnInterComplete));
        world.CreateObject("DataAPIController").AddComponent<DataAPIController>().OnInit(nullptr);
        auto& analyticsMgr = world.CreateObject("AnalyticsMgr").AddComponent<RevenueAnalytics>();
        analyticsMgr.records = &revenue;
        analyticsMgr._typeAnalytics = {AnalyticsMgr::AnalyticType::Engine};
        ads = &world.CreateObject("Managers").AddComponent<AdMgr>();
        traceInUse.emplace(engine::Trace::Use(&trace));
    }

    // The ad SDKs as a fresh run has them, for a test that plays several cases in one world.
    static void ResetSdks() {
        sdk::ads::MediationSdk::Reset();
        sdk::ads::MobileAds::Reset();
        sdk::ads::ConsentInformation::Reset();
        AdmobAds::_isInitialized->reset();
    }

    // The ad canvas and the second network's adapter, as the first scene has them.
    void BuildScreen() { content::BuildAds(world); }
    // Starts the manager (and its adapter) and steps until the first interstitial and rewarded
    // loads have had their answers (SDK start, 3 s, the longest load).
    void StartAds(bool removeAds = false) {
        GameSettingMgr::IsRemoveAd(removeAds);
        ads->OnInit(nullptr);
        Seconds(3.3 + 2.1);
    }
    ApplovinAds& Adapter() { return *dynamic_cast<ApplovinAds*>(ads->_ad.get()); }

    void Frame() {
        engine::Input::BeginFrame();
        world.Step(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // Steps until the ad on screen can be closed, then closes it as the user would.
    void CloseAd() {
        for (int i = 0; i < 60 * 30 && !sdk::ads::AdSandbox::CanClose(); ++i) Frame();
        ASSERT_TRUE(sdk::ads::AdSandbox::CloseFullScreen());
        Frame();
    }

    std::vector<nlohmann::json> Events(const std::string& name) const {
        std::vector<nlohmann::json> out;
        std::istringstream lines(trace.str());
        for (std::string line; std::getline(lines, line);) {
            if (line.empty()) continue;
            auto json = nlohmann::json::parse(line);
            if (json["event"] == name) out.push_back(json);
        }
        return out;
    }
    // `ad` events of one format and phase, in order.
    std::vector<nlohmann::json> Ad(const std::string& format, const std::string& phase) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : Events("ad")) {
            if (e.value("format", "") == format && e["phase"] == phase) out.push_back(e);
        }
        return out;
    }

    Base::DesignPattern::Observer* bus = nullptr;

private:
    void OnInterComplete(Base::DesignPattern::ObserverParam*) { topics.push_back("OnShowInterComplete"); }
};

}  // namespace Varnexa::testing
