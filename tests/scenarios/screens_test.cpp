#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

class Screens : public ::testing::Test {
protected:
    TempDir dir;
    std::string Options() const { return "--seed 3 --data-dir " + Quote((dir.path() / "data").string()); }

    // The first event named `event` whose fields include every (key, value) of `match`.
    static nlohmann::json Find(const RunResult& r, const std::string& event, const nlohmann::json& match) {
        auto found = r.Events(event, match);
        return found.empty() ? nlohmann::json(nullptr) : found.front();
    }
};

TEST_F(Screens, StartUpShowsTheLoadingScreenLoadsTheMainSceneThenTheHomeView) {
    RunResult r = RunApp(dir.path(),
                         "wait 1\n"
                         "dump /LoadingCanvas/Loading/LoadingText\n"
                         "wait 9\n"
                         "dump /LoadingCanvas/Loading\n"
                         "quit\n",
                         Options());
    ASSERT_EQ(r.exitCode, 0) << r.errors;

    // The placeholder from the first frame.
    auto emptySetup = Find(r, "view", {{"name", "EmptyView"}, {"phase", "setup"}});
    ASSERT_FALSE(emptySetup.is_null());
    EXPECT_EQ(emptySetup["frame"], 0);

    // The loading screen, up and pulsing its text.
    auto show = Find(r, "loading", {{"phase", "show"}});
    ASSERT_FALSE(show.is_null()) << "no loading screen: start-up never reached the table stage "
                                    "(ConfigMgr.OnGetAllResources calling GameMgr::OnConfigLoaded)\n"
                                 << r.errors;
    auto dumps = r.Events("dump");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["active"], true);
    EXPECT_EQ(dumps[0]["text"], "Loading...");

    // "1.Main" starts loading 4.5 + 1 s of game time after the routine started (no app-open ad).
    auto load = Find(r, "loading", {{"phase", "load"}});
    ASSERT_FALSE(load.is_null());
    EXPECT_EQ(load["scene"], "1.Main");
    double wait = load["time"].get<double>() - show["time"].get<double>();
    EXPECT_GE(wait, 5.5);
    EXPECT_LE(wait, 5.5 + 3.0 / 60);
    auto scene = Find(r, "scene", {{"name", "1.Main"}});
    ASSERT_FALSE(scene.is_null());
    auto hide = Find(r, "loading", {{"phase", "hide"}});
    ASSERT_FALSE(hide.is_null());
    EXPECT_LE(load["frame"].get<int>(), scene["frame"].get<int>());
    EXPECT_LE(scene["frame"].get<int>(), hide["frame"].get<int>());
    EXPECT_EQ(dumps[1]["active"], false);

    // Then the home view replaces the placeholder: set up and shown in the frame the screen went
    // down, faded in 0.25 s (15 frames) later.
    auto homeSetup = Find(r, "view", {{"name", "StartView"}, {"phase", "setup"}});
    auto homeShown = Find(r, "view", {{"name", "StartView"}, {"phase", "shown"}});
    auto emptyHidden = Find(r, "view", {{"name", "EmptyView"}, {"phase", "hidden"}});
    ASSERT_FALSE(homeSetup.is_null());
    ASSERT_FALSE(homeShown.is_null());
    ASSERT_FALSE(emptyHidden.is_null());
    EXPECT_EQ(homeSetup["frame"], hide["frame"]);
    EXPECT_EQ(homeShown["frame"].get<int>(), homeSetup["frame"].get<int>() + 15);
    EXPECT_EQ(emptyHidden["frame"].get<int>(), homeSetup["frame"].get<int>() + 9);
}

}  // namespace
}  // namespace scenario
