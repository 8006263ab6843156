// The software window draws each frame only in the rows that changed since the frame it last
// showed, which its framebuffer still holds. Played through the app's own screens as a player
// plays them (a rifle opened from the home list and fired single shot and automatic, with its
// flashes, kicks and casings, the way back with ads at their default fill, the list dragged),
// every frame it shows has the pixels of the same frame drawn whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/content.hpp"
#include "engine/assets/asset_store.hpp"
#include "engine/backends/headless/script.hpp"
#include "engine/backends/sdl_draw/offscreen_frame.hpp"
#include "engine/backends/sdl_draw/sdl_renderer.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "sdk/ads/ad_sandbox.hpp"

namespace Varnexa {
namespace {

// Half a 1080 x 2340 phone screen, so that two drawings a frame stay quick.
constexpr int kWidth = 540, kHeight = 1170;
constexpr double kFrameSeconds = 1.0 / 60;

class WindowDrawingTest : public ::testing::Test {
protected:
    engine::PrefsStore prefs = engine::PrefsStore::MemoryOnly();
    engine::UseScope<engine::PrefsStore> prefsInUse = engine::Prefs::Use(&prefs);
    engine::World world{
        engine::RunSetup().WithAssetRoot(VT_BINARY_DIR "/assets").WithSeed(5).WithScreen(kWidth, kHeight)};
    // Drawn as the window draws, and drawn whole.
    engine::OffscreenFrame window{kWidth, kHeight}, whole{kWidth, kHeight};
    int frames = 0, compared = 0;

    void SetUp() override {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        sdk::ads::AdSandbox::Configure(5, sdk::ads::FillMode::Default);
        content::RegisterTemplates();
        content::RegisterScenes(world);
        world.LoadScene(content::kFirstScene);
        window.renderer().DrawOnlyWhatChanged(true);
    }
    void TearDown() override { engine::Log::SetPrintLevel(engine::LogLevel::Info); }

    // One frame: `input` (after the last frame's edges are cleared), the step, and the window's
    // drawing, compared with a whole one unless `drawn` is false. Every seventh frame is dropped
    // once drawn, as the window drops one that a press overtakes.
    void Frame(const std::function<void()>& input = {}, bool drawn = true) {
        engine::Input::BeginFrame();
        if (input) input();
        world.Step(kFrameSeconds);
        if (!drawn) return;
        ASSERT_TRUE(window.Draw(world));
        if (++frames % 7 == 0) return;
        window.renderer().MarkShown();
        whole.Draw(world);
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) differing += window.At(x, y) == whole.At(x, y) ? 0 : 1;
        }
        ++compared;
        ASSERT_EQ(differing, 0) << "frame " << frames;
    }
    void Frames(int n, bool drawn = true) {
        for (int i = 0; i < n && !HasFatalFailure(); ++i) Frame({}, drawn);
    }
    engine::Vector2 PointOf(const std::string& path) {
        engine::GameObject* target = engine::FindByScriptPath(world, path);
        float x = 0, y = 0;
        if (target) {
            for (const auto& c : target->components()) {
                if (c->TryGetScreenPoint(x, y)) break;
            }
        }
        EXPECT_NE(target, nullptr) << "nothing at " << path;
        return {x, y};
    }
    // Plays on until a full-screen ad up now may be closed, and closes it as a player would.
    void CloseAnyAd() {
        for (int i = 0; i < 900 && sdk::ads::AdSandbox::IsFullScreenShown() && !HasFatalFailure(); ++i) {
            if (sdk::ads::AdSandbox::CanClose()) {
                sdk::ads::AdSandbox::CloseFullScreen();
            } else {
                Frame({}, i % 5 == 0);
            }
        }
        Frames(30);
    }
    void Tap(const std::string& path) {
        engine::Vector2 at = PointOf(path);
        Frame([at] { engine::Input::PointerDown(at); });
        Frame([at] { engine::Input::PointerUp(at); });
    }
};

TEST_F(WindowDrawingTest, EveryFrameShownHasTheWholeDrawingsPixels) {
    // The loading screen, drawn now and then, and the home list.
    for (int i = 0; i < 42 && !HasFatalFailure(); ++i) {
        Frames(9, false);
        Frame();
    }
    CloseAnyAd();
    Tap("//Content/talon");
    Frames(40);
    CloseAnyAd();
    // Single shots, then a burst held down.
    Tap("//FireModes/ToggleSingle");
    for (int shot = 0; shot < 4 && !HasFatalFailure(); ++shot) {
        Tap("//WeaponArea");
        Frames(8);
    }
    Tap("//FireModes/ToggleAuto");
    engine::Vector2 trigger = PointOf("//WeaponArea");
    Frame([trigger] { engine::Input::PointerDown(trigger); });
    Frames(40);
    Frame([trigger] { engine::Input::PointerUp(trigger); });
    Frames(30);
    // Back to the list, past whatever ad comes up, and the list dragged up and let go.
    Frame([] { engine::Input::KeyDown(engine::KeyCode::Escape); });
    Frames(60);
    CloseAnyAd();
    Frame([] { engine::Input::PointerDown({270, 900}); });
    for (int i = 1; i <= 8 && !HasFatalFailure(); ++i) {
        Frame([i] { engine::Input::PointerMove({270, 900 - 40.0f * static_cast<float>(i)}); });
    }
    Frame([] { engine::Input::PointerUp({270, 580}); });
    Frames(30);
    EXPECT_GT(compared, 200);
}

}  // namespace
}  // namespace Varnexa
