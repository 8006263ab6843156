#pragma once
// A fresh world, an empty memory-only preferences store, an empty change-listener registry and a
// captured trace per test of the stored data tree and the settings API.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/trace/trace.hpp"
#include "game/data/data_path.hpp"
#include "game/data/data_trigger.hpp"
#include "game/data/game_setting_mgr.hpp"

namespace Varnexa::testing {

// The document a newly created tree stores, byte for byte.
inline constexpr const char* kDefaultDocument =
    R"({"appSetting":{"removead":false,"vibrate":true,"sound":true,"rated":false,"music":true,)"
    R"("infinity":false,"flash":true,"effect":true,"ratenumber":2},"notifi_default":true,)"
    R"("timeplay":"","activeGun":[]})";

class DatabaseTest : public ::testing::Test {
protected:
    engine::World world;
    engine::PrefsStore store = engine::PrefsStore::MemoryOnly();
    engine::UseScope<engine::PrefsStore> storeInUse = engine::Prefs::Use(&store);
    std::ostringstream trace;
    engine::UseScope<std::ostream> traceInUse = engine::Trace::Use(&trace);

    void SetUp() override { GameSettingMgr::ResetRunTimeValues(); }

    // The stored document text ("" when none).
    std::string Stored() const { return store.GetString(DataPath::DataKey); }
    // The `prefs` trace events written so far, in order.
    std::vector<nlohmann::json> PrefsEvents() const {
        std::vector<nlohmann::json> events;
        std::istringstream lines(trace.str());
        for (std::string line; std::getline(lines, line);) {
            nlohmann::json event = nlohmann::json::parse(line);
            if (event.value("event", "") == "prefs") events.push_back(event);
        }
        return events;
    }
    void ClearTrace() { trace.str(""); }
};

}  // namespace Varnexa::testing
