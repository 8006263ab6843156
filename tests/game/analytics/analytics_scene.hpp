#pragma once
// A fresh world per test with the bus, the root (for its delays), memory-only preferences and
// memory-only analytics and attribution services answering at fixed frames, and the trace captured.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/trace/trace.hpp"
#include "game/analytics/fire_base_analytics_mgr.hpp"
#include "game/core/observer.hpp"
#include "game/flow/game_mgr.hpp"
#include "sdk/analytics/analytics_sdk.hpp"
#include "sdk/attribution/attribution_sdk.hpp"

namespace Varnexa::testing {

class AnalyticsScene : public ::testing::Test {
protected:
    engine::World world{engine::RunSetup().WithScreen(1080, 1920)};
    engine::PrefsStore store = engine::PrefsStore::MemoryOnly();
    engine::UseScope<engine::PrefsStore> storeInUse = engine::Prefs::Use(&store);
    std::ostringstream trace;
    engine::UseScope<std::ostream> traceInUse = engine::Trace::Use(&trace);
    Base::DesignPattern::Observer* bus = nullptr;
    GameMgr* game = nullptr;
    std::unique_ptr<sdk::AnalyticsSdk> analytics;
    std::unique_ptr<sdk::AttributionSdk> attribution;
    std::optional<engine::UseScope<sdk::AnalyticsSdk>> analyticsInUse;
    std::optional<engine::UseScope<sdk::AttributionSdk>> attributionInUse;

    void SetUp() override {
        bus = &world.CreateObject("Observer").AddComponent<Base::DesignPattern::Observer>();
        // Its start-up stops at the missing screens (logged); its delays are what the tests use.
        game = &world.CreateObject("GameMgr").AddComponent<GameMgr>();
        StartServices({});
    }
    void TearDown() override {
        analytics.reset();
        attribution.reset();
    }
    // (Re)creates the services; answers come 0.1 s after each request.
    void StartServices(sdk::AnalyticsSdkOptions options) {
        analyticsInUse.reset();
        analytics.reset();
        options.completion = sdk::CompletionMode::Fixed;
        options.fixedLatencySeconds = 0.1;
        options.queue.batchWindow = std::chrono::milliseconds(0);
        analytics = std::make_unique<sdk::AnalyticsSdk>(world, options);
        analyticsInUse.emplace(sdk::AnalyticsSdk::Use(analytics.get()));
        attributionInUse.reset();
        attribution = std::make_unique<sdk::AttributionSdk>(world, sdk::AttributionSdkOptions{});
        attributionInUse.emplace(sdk::AttributionSdk::Use(attribution.get()));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0 / 60);
    }
    // The trace events of this kind so far, in order, their fields in written order.
    std::vector<nlohmann::ordered_json> Events(const std::string& kind) const {
        std::vector<nlohmann::ordered_json> events;
        std::istringstream lines(trace.str());
        for (std::string line; std::getline(lines, line);) {
            nlohmann::ordered_json event = nlohmann::ordered_json::parse(line);
            if (event.value("event", "") == kind) events.push_back(event);
        }
        return events;
    }
    void ClearTrace() { trace.str(""); }
};

}  // namespace Varnexa::testing
