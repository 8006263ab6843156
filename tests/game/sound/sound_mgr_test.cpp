/*
 * Plays clips through a sound manager in a weapon scene, steps frames until they end, and checks
 * how the manager's players are pooled. A play makes a root object when no idle player is at hand,
 * and the end of the clip puts that player at the back of `_lstAudioResource`, from whose front
 * the next request is served. The tests read that list, the world's root objects and the traced
 * sound events. The last test stands apart and reads the trace of vibration calls.
 */
#include "game/sound/sound_mgr.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "game/sound/vibration.hpp"
#include "tests/game/gameplay/weapon_scene.hpp"

namespace Varnexa::testing {
namespace {

class SoundMgrTest : public WeaponScene {
protected:
    SoundMgr* sounds = nullptr;
    void SetUp() override {
        WeaponScene::SetUp();
        sounds = &world.CreateObject("SoundMgr").AddComponent<SoundMgr>();
    }
    // Built directly, so that each test sets the length, which decides when the player comes back.
    static std::shared_ptr<const engine::AudioClip> Clip(float seconds) {
        return std::make_shared<const engine::AudioClip>("test", "Sounds/test.wav", seconds);
    }
};

TEST_F(SoundMgrTest, SoundOffTakesNothingFromThePoolAndPlaysNothing) {
    GameSettingMgr::_Sound(false);
    // Players are root objects, so an unchanged count shows that none was made.
    size_t roots = world.RootObjects().size();
    sounds->OnPlayEffectSound(Clip(0.2f), 1);
    sounds->OnPlayClickSound();
    Frames(30);
    EXPECT_EQ(world.RootObjects().size(), roots);
    EXPECT_TRUE(Events("sound").empty());
    // The switch is a static call, not state of this fixture's manager, so the test turns it on
    // again itself.
    GameSettingMgr::_Sound(true);
}

TEST_F(SoundMgrTest, OverlappingPlaysGrowThePoolAndReuseTheFirstToEnd) {
    sounds->OnPlayEffectSound(Clip(0.5f), 0.5f);
    sounds->OnPlayEffectSound(Clip(0.2f), 1);
    sounds->OnPlayEffectSound(Clip(0.3f), 1);
    auto played = Events("sound");
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0]["volume"], 0.5);
    EXPECT_EQ(played[0]["source"], "/Audio Source");
    // The list holds idle players, and all three are still playing.
    EXPECT_TRUE(sounds->_lstAudioResource.empty());
    Frames(40);
    ASSERT_EQ(sounds->_lstAudioResource.size(), 3u);
    // Read before the request below, which takes the front player out of the list. It is the one
    // that played the 0.2 s clip.
    engine::GameObject* firstToEnd = sounds->_lstAudioResource[0].Get();
    for (auto& idle : sounds->_lstAudioResource) EXPECT_FALSE(idle->activeSelf());
    EXPECT_EQ(&sounds->OnGetAudioSource(), firstToEnd);
    // Positioned at the main camera.
    EXPECT_TRUE(engine::NearlyEqual(firstToEnd->position(), engine::Camera::main()->gameObject().position()));
}

TEST_F(SoundMgrTest, IdlePlayersAreReusedInTheOrderTheirClipsEnded) {
    // Three players, their clips ending second, third and first.
    std::vector<engine::GameObject*> players;
    // Each play adds one root object, found as the one not yet in `players`, so index 0 has the
    // 0.5 s clip, 1 the 0.2 s and 2 the 0.3 s.
    for (float seconds : {0.5f, 0.2f, 0.3f}) {
        sounds->OnPlayEffectSound(Clip(seconds), 1);
        for (engine::GameObject* root : world.RootObjects()) {
            if (root->name() == "Audio Source" &&
                std::find(players.begin(), players.end(), root) == players.end()) {
                players.push_back(root);
            }
        }
    }
    ASSERT_EQ(players.size(), 3u);
    Frames(40);
    for (size_t expected : {1u, 2u, 0u}) {
        EXPECT_EQ(&sounds->OnGetAudioSource(), players[expected]) << "expected player " << expected;
    }
    // Handed back in turn, they come out again first in, first out.
    for (size_t back : {2u, 0u, 1u}) {
        sounds->StartCoroutine(sounds->OnAddSource(0, engine::Ref<engine::GameObject>(players[back])));
    }
    // The coroutines need a frame to put the players back.
    Frames(1);
    for (size_t expected : {2u, 0u, 1u}) EXPECT_EQ(&sounds->OnGetAudioSource(), players[expected]);
}

TEST_F(SoundMgrTest, ZeroLengthClipFreesItsPlayerOnTheNextFrame) {
    sounds->OnPlayEffectSound(Clip(0), 1);
    // Even with no length to wait for, the player does not return within the call that plays it.
    EXPECT_TRUE(sounds->_lstAudioResource.empty());
    Frames(1);
    EXPECT_EQ(sounds->_lstAudioResource.size(), 1u);
}

TEST_F(SoundMgrTest, ClickHookPlaysTheButtonClick) {
    sounds->_audio_ButtonsClick = engine::AudioClip::Load("Sounds/button_click.wav");
    // A clip that fails to load is null, so this tells a missing asset from a click that does not
    // play.
    ASSERT_TRUE(sounds->_audio_ButtonsClick);
    sounds->OnPlayClickSound();
    EXPECT_EQ(SoundFrames("button_click").size(), 1u);
}

TEST_F(SoundMgrTest, MissingClipFileIsReportedByName) {
    engine::LogCapture log;
    EXPECT_EQ(engine::AudioClip::Load("Sounds/no_such_clip.wav"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Sounds/no_such_clip.wav"));
}

TEST(Vibration, EachCallIsTracedWithItsArguments) {
    std::ostringstream out;
    {
        engine::UseScope<std::ostream> traceInUse = engine::Trace::Use(&out);
        Vibration::Vibrate();
        Vibration::Vibrate(int64_t{40});
        const int64_t pattern[] = {0, 30, 60, 30};
        Vibration::Vibrate(pattern, -1);
        Vibration::Cancel();
        // These two queries leave no line in the trace: the list expected below ends with the
        // cancel.
        EXPECT_TRUE(Vibration::HasVibrator());
        EXPECT_TRUE(Vibration::isAndroid());
    }
    std::vector<std::string> calls;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        // Each line is one JSON object. Name and arguments are joined, as in "vibrate" and [40]
        // giving "vibrate[40]", so one comparison covers calls, arguments and order.
        auto e = nlohmann::json::parse(line);
        calls.push_back(e["call"].get<std::string>() + e["args"].dump());
    }
    EXPECT_EQ(calls,
              (std::vector<std::string>{"vibrate[]", "vibrate[40]", "vibrate[[0,30,60,30],-1]", "cancel[]"}));
}

}  // namespace
}  // namespace Varnexa::testing
