/*
 * Runs the loading screen's coroutine in a small test world and checks what appears and when. The
 * fixture builds a persistent root that holds the manager, its screen and text and a scripted ad,
 * and registers a 1.Main scene that counts its builds. Each test starts the coroutine, steps the
 * frames on, then reads the objects directly or the JSON trace lines written during the run. The
 * ad object and one test's completion callback write to the same list, so their relative order can
 * be compared.
 */
#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/trace/trace.hpp"
#include "engine/ui/canvas.hpp"
#include "game/ads/ad_mgr.hpp"
#include "game/flow/game_mgr.hpp"
#include "game/flow/loading_scene_mgr.hpp"
#include "tests/engine/core/world_fixture.hpp"

namespace Varnexa {
namespace {

// The root without its start-up: the loading routine only needs its delayed actions.
class DelayOnlyGameMgr : public GameMgr {
protected:
    // The qualified call goes past GameMgr::Awake to its base class, so the base set-up still runs
    // while GameMgr's own does not.
    void Awake() override { PersistentSingleton<GameMgr, DelayedActions>::Awake(); }
};

// An app-open ad that becomes ready at a set game time and stays open until the test closes it;
// banner requests and the loader's callback are logged in order.
class AppOpenAds : public AdMgr {
public:
    double readyAt = -1;  // game time; -1: never ready
    Action closeAd;       // set while the ad is open
    std::vector<std::string>* log = nullptr;

    bool IsAppOpenAdsReady() const override { return readyAt >= 0 && engine::Time::time() >= readyAt; }
    // A ready ad can be shown once: readyAt is cleared and the callback is parked in closeAd until
    // a test runs it. An ad that is not ready goes to the base class, callback included.
    void ShowAdIfReady(Action onHidden) override {
        if (!IsAppOpenAdsReady()) return AdMgr::ShowAdIfReady(std::move(onHidden));
        readyAt = -1;
        closeAd = std::move(onHidden);
    }
    void OnBannerView(bool value) override { log->push_back(value ? "banner on" : "banner off"); }
};

class LoadingSceneMgrTest : public engine::testing::WorldTest {
protected:
    LoadingSceneMgr* loading = nullptr;
    engine::GameObject* screen = nullptr;
    engine::CanvasGroup* text = nullptr;
    int mainBuilds = 0;
    std::ostringstream trace;
    // Has to stay declared after trace: members are destroyed in reverse order, so the scope ends
    // before the stream it refers to.
    std::optional<engine::UseScope<std::ostream>> traceInUse;
    AppOpenAds* ads = nullptr;
    std::vector<std::string> order;

    void SetUp() override {
        world.RegisterScene("1.Main", [this](engine::World& w) {
            ++mainBuilds;
            w.CreateObject("GameController");
        });
        world.CreateObject("GameMgr").AddComponent<DelayOnlyGameMgr>();
        engine::GameObject& root = world.CreateObject("Loading root");
        screen = &world.CreateObject("Loading", &root);
        text = &world.CreateObject("LoadingText", screen).AddComponent<engine::CanvasGroup>();
        screen->SetActive(false);
        loading = &root.AddComponent<LoadingSceneMgr>();
        loading->uiObject = engine::Ref<engine::GameObject>(screen);
        loading->loadingTxt = engine::Ref<engine::CanvasGroup>(text);
        ads = &root.AddComponent<AppOpenAds>();
        ads->log = &order;
        // The tests still read the screen and text after 1.Main has loaded, so this root has to
        // outlive the scene change.
        world.DontDestroyOnLoad(root);
        traceInUse.emplace(engine::Trace::Use(&trace));
    }

    // Trace lines of `event`, in order.
    std::vector<nlohmann::json> Events(const std::string& event) const {
        std::vector<nlohmann::json> out;
        std::istringstream in(trace.str());
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            if (j["event"] == event) out.push_back(j);
        }
        return out;
    }
};

TEST_F(LoadingSceneMgrTest, WithoutAnAppOpenAdTheSceneLoadStartsAfterFiveAndAHalfSeconds) {
    Frames(3);
    double started = engine::Time::time();
    bool done = false, screenDownAtCallback = false;
    loading->StartCoroutine(loading->LoadSceneByNameProgress("1.Main", 4.5f, [&] {
        done = true;
        screenDownAtCallback = !screen->activeSelf() && !text->gameObject().activeSelf();
    }));
    // No frame has run since StartCoroutine, so the screen has to come up in the routine's first
    // step, before its first wait.
    EXPECT_TRUE(screen->activeInHierarchy());
    Seconds(5.4);
    EXPECT_EQ(mainBuilds, 0);
    EXPECT_TRUE(screen->activeSelf());
    Seconds(1);
    EXPECT_EQ(mainBuilds, 1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(screenDownAtCallback);
    EXPECT_TRUE(loading->isStart);

    auto phases = Events("loading");
    ASSERT_EQ(phases.size(), 3u);
    EXPECT_EQ(phases[0]["phase"], "show");
    EXPECT_DOUBLE_EQ(phases[0]["time"].get<double>(), started);
    EXPECT_EQ(phases[1]["phase"], "load");
    EXPECT_EQ(phases[1]["scene"], "1.Main");
    double wait = phases[1]["time"].get<double>() - started;
    EXPECT_GE(wait, 5.5);
    EXPECT_LE(wait, 5.5 + 3.0 / 60);  // each wait is checked once a frame
    EXPECT_EQ(phases[2]["phase"], "hide");
    auto scenes = Events("scene");
    ASSERT_EQ(scenes.size(), 1u);
    // Frames are compared with "at most" because the load request, the scene change and the hiding
    // may share a frame.
    EXPECT_LE(phases[1]["frame"].get<int>(), scenes[0]["frame"].get<int>());
    EXPECT_LE(scenes[0]["frame"].get<int>(), phases[2]["frame"].get<int>());
}

TEST_F(LoadingSceneMgrTest, TheProgressBarFillsSteadilyOverTheWaitAndCompletesAtTheLoad) {
    auto& fill = world.CreateObject("Fill", screen).AddComponent<engine::RectTransform>();
    // Starts the bar half full, so the zero expected below proves that the routine resets it.
    fill.SetAnchorMax({0.5f, 1});
    loading->_progressFill = engine::Ref<engine::RectTransform>(&fill);
    loading->StartCoroutine(loading->LoadSceneByNameProgress("1.Main", 4.5f, nullptr));
    EXPECT_FLOAT_EQ(fill.anchorMax().x, 0) << "empty when the screen comes up";
    float last = 0;
    for (double at : {1.0, 2.0, 3.0, 4.0, 5.0}) {
        Seconds(1);
        SCOPED_TRACE(at);
        EXPECT_GT(fill.anchorMax().x, last);
        // The wait fills nine tenths of the bar: 1 / 5.5 * 0.9 is about 0.16 after one second and
        // 0.82 after five. The last tenth comes with the load.
        EXPECT_NEAR(fill.anchorMax().x, at / 5.5 * 0.9, 0.02);
        last = fill.anchorMax().x;
    }
    Seconds(1);
    EXPECT_EQ(mainBuilds, 1);
    EXPECT_FLOAT_EQ(fill.anchorMax().x, 1);
}

TEST_F(LoadingSceneMgrTest, AnAppOpenAdCutsTheWaitShortAndTheLoadFollowsItsClose) {
    struct Case {
        const char* what;
        double closeAfter;  // seconds after the ad was shown; -1: left open
        double loadAt;      // seconds after the routine started
    };
    const Case cases[] = {
        {"closed within the second", 0.4, 2.4},
        {"left open", -1, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one world and clock, so the trace, build count and start flag are
        // cleared, and times are taken relative to started.
        trace.str("");
        mainBuilds = 0;
        loading->isStart = false;
        double started = engine::Time::time();
        ads->readyAt = started + 2;
        loading->StartCoroutine(loading->LoadSceneByNameProgress("1.Main", 4.5f, nullptr));
        Seconds(2.05);
        ASSERT_TRUE(ads->closeAd) << "the ad was not shown once it was ready";
        if (c.closeAfter >= 0) {
            // The 0.05 s already spent past the ad's ready time is taken off, so the first case
            // closes at 2.05 + 0.35 = 2.4 s.
            Seconds(c.closeAfter - 0.05);
            Action close = std::move(ads->closeAd);
            close();
        }
        // Ends at about 4.4 s or 4.05 s, past both expected loads but short of the full 5.5 s, so
        // a build by now shows that the ad cut the wait.
        Seconds(2);
        EXPECT_EQ(mainBuilds, 1);
        auto phases = Events("loading");
        ASSERT_EQ(phases.size(), 3u);
        ASSERT_EQ(phases[1]["phase"], "load");
        double wait = phases[1]["time"].get<double>() - started;
        EXPECT_GE(wait, c.loadAt - 1e-6);
        EXPECT_LE(wait, c.loadAt + 3.0 / 60);
        // An ad left open still holds its callback here; dropping it keeps an old one from passing
        // the "ad was shown" check of a later case.
        ads->closeAd = nullptr;
    }
}

TEST_F(LoadingSceneMgrTest, TheCallbackComesOnceTheScreenIsDownAndTheBannerIsOn) {
    loading->StartCoroutine(loading->LoadSceneByNameProgress("1.Main", 4.5f, [&] {
        order.push_back(screen->activeSelf() || text->gameObject().activeSelf() ? "callback, screen up"
                                                                                : "callback");
    }));
    Seconds(7);
    EXPECT_EQ(order, (std::vector<std::string>{"banner on", "callback"}));
}

TEST_F(LoadingSceneMgrTest, TheTextPulsesBackAndForthEveryTwoSeconds) {
    loading->StartCoroutine(loading->LoadSceneByNameProgress("1.Main", 4.5f, nullptr));
    Seconds(1);
    EXPECT_GT(text->alpha, 0.05f);
    EXPECT_LT(text->alpha, 0.95f);
    Seconds(1.05);
    EXPECT_LT(text->alpha, 0.05f);  // faded out at 2 s
    Seconds(2);
    EXPECT_GT(text->alpha, 0.95f);  // and back at 4 s
}

TEST_F(LoadingSceneMgrTest, ATimeScaleOfZeroHoldsTheLoadingScreenUp) {
    loading->StartCoroutine(loading->LoadSceneByNameProgress("1.Main", 4.5f, nullptr));
    // Time stops after the routine has begun, so this covers a wait already under way. The six
    // seconds that follow at normal speed are enough for the whole 5.5 s wait.
    engine::Time::SetTimeScale(0);
    Seconds(10);
    EXPECT_EQ(mainBuilds, 0);
    engine::Time::SetTimeScale(1);
    Seconds(6);
    EXPECT_EQ(mainBuilds, 1);
}

}  // namespace
}  // namespace Varnexa
