#pragma once
// A fresh world (with its empty change-listener registry and the run-time settings at their
// defaults), an empty memory-only preferences store and a captured trace per test of the stored
// data tree and the settings API.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "tests/game/data/first_start_document.hpp"

namespace Varnexa::testing {

// The value at `path` ("appSetting/sound") of the stored document `document`.
inline nlohmann::json AtPath(const std::string& document, const std::string& path) {
    return nlohmann::json::parse(document).at(nlohmann::json::json_pointer("/" + path));
}

class DatabaseTest : public ::testing::Test {
protected:
    engine::World world;
    engine::PrefsStore store = engine::PrefsStore::MemoryOnly();
    engine::UseScope<engine::PrefsStore> storeInUse = engine::Prefs::Use(&store);
    std::ostringstream trace;
    engine::UseScope<std::ostream> traceInUse = engine::Trace::Use(&trace);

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
