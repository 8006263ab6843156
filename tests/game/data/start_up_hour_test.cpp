// The start-up stage that counts the current local hour, run as the app runs it: the
// first scene built by the content, GameMgr's start-up inside it.
#include <gtest/gtest.h>

#include <functional>

#include "content/content.hpp"
#include "engine/assets/asset_store.hpp"
#include "engine/core/screen.hpp"
#include "game/data/data_api_controller.hpp"
#include "game/flow/game_mgr.hpp"
#include "tests/game/data/database_fixture.hpp"

namespace Varnexa {
namespace {

using testing::DefaultDocument;

// One start of the app at `hour`:`minute` local time, in a world of its own, on `store`.
class StartUpHourTest : public ::testing::Test {
protected:
    engine::PrefsStore store = engine::PrefsStore::MemoryOnly();
    engine::UseScope<engine::PrefsStore> storeInUse = engine::Prefs::Use(&store);
    std::string lastTrace;  // the whole trace of the last Start

    // Runs the first scene's start-up in a run of its own and quits; returns the `prefs` events of
    // the run. `prepare` runs in the fresh run before its first scene loads.
    std::vector<nlohmann::json> Start(int hour, int minute = 5, const std::function<void()>& prepare = {}) {
        std::ostringstream trace;
        {
            engine::UseScope<std::ostream> traceInUse = engine::Trace::Use(&trace);
            engine::World world(engine::RunSetup().WithAssetRoot(VT_BINARY_DIR "/assets"));
            world.clock().localStart = {2026, 12, 23, hour, minute, 0};
            if (prepare) prepare();
            content::RegisterTemplates();
            content::RegisterScenes(world);
            world.LoadScene(content::kFirstScene);
            GameMgr* game = GameMgr::Instance();
            DataAPIController* data = DataAPIController::Instance();
            EXPECT_NE(game, nullptr);
            EXPECT_NE(data, nullptr);
            if (game && data) {
                EXPECT_EQ(game->configTimePlay, &data->TimePlay());
            }
            world.Step(1.0 / 60);
            world.Quit();
        }
        lastTrace = trace.str();
        std::vector<nlohmann::json> events;
        std::istringstream lines(trace.str());
        for (std::string line; std::getline(lines, line);) {
            nlohmann::json event = nlohmann::json::parse(line);
            if (event.value("event", "") == "prefs" && event["key"] == "DataPlayer") events.push_back(event);
        }
        return events;
    }
    std::string TimePlay() {
        return nlohmann::json::parse(store.GetString(DataPath::DataKey))["timeplay"].get<std::string>();
    }
};

TEST_F(StartUpHourTest, FirstStartStoresTheDefaultDocumentThenCountsTheHour) {
    auto events = Start(14);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0]["value"], DefaultDocument());  // before the hour is counted
    EXPECT_EQ(nlohmann::json::parse(events[1]["value"].get<std::string>())["timeplay"], "14:1");
    EXPECT_EQ(TimePlay(), "14:1");
}

TEST_F(StartUpHourTest, LaterStartsAddToTheirHourInTheOrderFirstRecorded) {
    Start(9, 30);
    EXPECT_EQ(TimePlay(), "9:1");
    Start(14);
    EXPECT_EQ(TimePlay(), "9:1|14:1");
    Start(14, 59);
    EXPECT_EQ(TimePlay(), "9:1|14:2");
    Start(0);
    EXPECT_EQ(TimePlay(), "9:1|14:2|0:1");
}

TEST_F(StartUpHourTest, UnreadableHistogramPiecesAreDroppedOnTheNextStart) {
    Start(11);
    std::string document = store.GetString(DataPath::DataKey);
    document.replace(document.find("\"11:1\""), 6, "\"abc|9|10:x|11:2|\"");
    store.SetString(DataPath::DataKey, document);
    Start(11);
    EXPECT_EQ(TimePlay(), "11:3");
}

TEST_F(StartUpHourTest, AFailingSaveOfTheHourDoesNotStopStartUp) {
    // A listener on "timeplay" that fails stands for any error in sub-steps 2 and 3.
    Start(8, 5, [] {
        DataTrigger::RegisterValueChange(DataPath::TimePlay,
                                         [](const std::any&) { throw std::runtime_error("x"); });
    });
    EXPECT_NE(lastTrace.find(R"("event":"frame_rate","fps":60)"), std::string::npos);  // start-up went on
    // The count reached the live histogram, the save of that write did not happen; quit saved it.
    EXPECT_EQ(TimePlay(), "8:1");
}

}  // namespace
}  // namespace Varnexa
