// Sound through SDL2_mixer (on SDL's dummy audio driver in tests): one-shots mix over each other,
// a source's own clip stops alone, the master volume reaches the mix.
#include "engine/backends/sdl/sdl_audio_output.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/assets/asset_store.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/wav_file.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

// A run of its own whose assets are one tone.
class SdlAudioOutputTest : public ::testing::Test {
protected:
    std::filesystem::path assets_ = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vt-audio-XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()));
    }();
    World run{RunSetup().WithAssetRoot(assets_)};

    void SetUp() override {
        std::vector<int16_t> tone(48000);  // one second, long enough to still sound when counted
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(8000 * std::sin(i * 0.05));
        ASSERT_TRUE(WriteWav(assets_ / "tone.wav", tone, 48000));
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }

    static AudioPlay PlayOf(const AudioClip& clip, SlotId source, bool oneShot) {
        return AudioPlay{clip, source, 1.0f, oneShot, false, Vector3{}};
    }

    AudioClip tone_{"tone", "tone.wav", 1.0f};
};

TEST(SdlAudioOutputWithoutDevice, NoSoundDeviceIsOneInfoLineAndTheGameRunsSilent) {
    // An ALSA device that does not exist: the library under SDL prints its own errors for it.
    const char* driver = getenv("SDL_AUDIODRIVER");
    std::optional<std::string> previous;
    if (driver) previous = driver;
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "no_such_device_for_a_test", 1);
    LogCapture log;
    ::testing::internal::CaptureStderr();
    {
        SdlAudioOutput out;
        EXPECT_FALSE(out.open());
    }
    std::string printed = ::testing::internal::GetCapturedStderr();
    unsetenv("AUDIODEV");
    if (previous) {
        setenv("SDL_AUDIODRIVER", previous->c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
    EXPECT_NE(log.Lines()[0].text.find("runs silent"), std::string::npos) << log.Lines()[0].text;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
}

TEST_F(SdlAudioOutputTest, OneShotsSoundTogetherAndTheOldestMakesRoom) {
    SdlAudioOutput out;
    if (!out.open()) GTEST_SKIP() << "no audio driver";
    for (int i = 0; i < 20; ++i) out.Play(PlayOf(tone_, {1, 1}, true));
    EXPECT_EQ(out.PlayingCount(), 20);
    for (int i = 0; i < 30; ++i) out.Play(PlayOf(tone_, {1, 1}, true));
    EXPECT_EQ(out.PlayingCount(), SdlAudioOutput::kChannels) << "a full mix still takes new shots";
}

TEST_F(SdlAudioOutputTest, StopEndsOnlyTheSourcesOwnClip) {
    SdlAudioOutput out;
    if (!out.open()) GTEST_SKIP() << "no audio driver";
    SlotId gun{3, 1}, other{4, 1};
    out.Play(PlayOf(tone_, gun, true));
    out.Play(PlayOf(tone_, gun, false));
    out.Play(PlayOf(tone_, other, false));
    out.Play(PlayOf(tone_, gun, false));  // replaces the gun's own clip
    EXPECT_EQ(out.PlayingCount(), 3);
    out.Stop(gun);
    EXPECT_EQ(out.PlayingCount(), 2) << "the one-shot and the other source play on";
}

TEST_F(SdlAudioOutputTest, MasterVolumeReachesTheMix) {
    SdlAudioOutput out;
    if (!out.open()) GTEST_SKIP() << "no audio driver";
    for (float volume : {0.5f, 0.0f, 1.0f}) {
        AudioListener::SetVolume(volume);
        out.Update();
        EXPECT_EQ(Mix_MasterVolume(-1), static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    }
}

// A window opens the device after its first frame; a sound played before that opens it then and
// is heard all the same.
TEST_F(SdlAudioOutputTest, OpenedLaterTheFirstSoundOpensTheDevice) {
    {
        SdlAudioOutput ahead(SdlAudioOutput::Opening::Later);
        EXPECT_FALSE(ahead.open());
        EXPECT_EQ(ahead.PlayingCount(), 0);
        ahead.Play(PlayOf(tone_, {1, 1}, true));
        if (!ahead.open()) GTEST_SKIP() << "no audio driver";
        EXPECT_EQ(ahead.PlayingCount(), 1);
    }
    SdlAudioOutput later(SdlAudioOutput::Opening::Later);
    later.Open();
    EXPECT_TRUE(later.open());
}

TEST_F(SdlAudioOutputTest, MissingSoundIsSkipped) {
    SdlAudioOutput out;
    if (!out.open()) GTEST_SKIP() << "no audio driver";
    AudioClip missing{"gone", "Sounds/gone.wav", 1.0f};
    out.Play(PlayOf(missing, {1, 1}, true));
    out.Play(PlayOf(missing, {1, 1}, true));
    EXPECT_EQ(out.PlayingCount(), 0);
}

// A sound played while a frame handles an input is timed from the input's timestamp to its first
// mix; sounds without such a cause are not timed.
TEST_F(SdlAudioOutputTest, ASoundCausedByAnInputIsTimedToItsFirstMix) {
    SdlAudioOutput out;
    if (!out.open()) GTEST_SKIP() << "no audio driver";
    out.Play(PlayOf(tone_, {1, 1}, true));
    // Ticks count from SDL's start, which was moments ago: 0 would mean "no input".
    Uint32 input = std::max<Uint32>(1, SDL_GetTicks());
    out.SetCause(input);
    out.Play(PlayOf(tone_, {2, 1}, true));
    out.SetCause(0);
    // The mixer thread reports the first mix; it takes a buffer or two (bounded, not a wait).
    for (Uint32 start = SDL_GetTicks(); out.latencies().empty() && SDL_GetTicks() - start < 10000;) {
        out.Update();
        SDL_Delay(1);
    }
    ASSERT_EQ(out.latencies().size(), 1u) << "only the sound with a cause is timed";
    EXPECT_GE(out.latencies()[0], 0);
    EXPECT_LE(out.latencies()[0], static_cast<double>(SDL_GetTicks() - input));
}

}  // namespace
}  // namespace engine
