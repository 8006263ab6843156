#pragma once
// The whole app as a player drives it, for benchmarks: the real scenes and templates on a phone
// screen, every frame stepped at 60 Hz and drawn by the window's drawing code (SDL's software
// renderer, pictures scheduled as in the window, only the rows that changed drawn again), the
// trace built into a sink that counts shots.
// A hook runs around each frame's step and draw, for what a benchmark measures there.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "content/content.hpp"
#include "engine/assets/asset_store.hpp"
#include "engine/backends/headless/script.hpp"
#include "engine/backends/sdl_draw/offscreen_frame.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/templates.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/trace/trace.hpp"
#include "sdk/ads/ad_sandbox.hpp"

namespace bench {

// Takes the trace and counts its shots ("OnFire" topics) without keeping or allocating anything.
class ShotCountingSink : public std::streambuf {
public:
    long shots = 0;

protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        static constexpr char kShot[] = "\"name\":\"OnFire\"";
        const char* end = s + n;
        for (const char* at = s; (at = std::search(at, end, kShot, kShot + sizeof kShot - 1)) != end; ++at) {
            ++shots;
        }
        return n;
    }
};

// The screen point of the first active object whose script path ends so (`//...`).
inline engine::Vector2 ScreenPointOf(engine::World& world, const std::string& path) {
    if (engine::GameObject* target = engine::FindByScriptPath(world, path)) {
        for (const auto& c : target->components()) {
            float x = 0, y = 0;
            if (c->TryGetScreenPoint(x, y)) return {x, y};
        }
    }
    throw std::runtime_error("nothing to tap at " + path);
}

class PlayedApp {
public:
    static constexpr double kFrameSeconds = 1.0 / 60;

    // The simulated ad networks fill nothing unless `fill` says otherwise, so no ad stands between
    // the player and the screen being measured.
    PlayedApp(int width, int height, sdk::ads::FillMode fill = sdk::ads::FillMode::None)
        : trace_(&sink_),
          world_(engine::RunSetup().WithAssetRoot(VT_ASSET_ROOT).WithSeed(3).WithScreen(width, height)),
          frame_(width, height, engine::OffscreenFrame::Pictures::AsInTheWindow) {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        sdk::ads::AdSandbox::SetFillMode(fill);
        traceInUse_.emplace(engine::Trace::Use(&trace_));
        // No test ads: the game's own screens are played.
        sdk::ads::AdSandbox::Configure(3, sdk::ads::FillMode::None);
        content::RegisterTemplates();
        content::RegisterScenes(world_);
        world_.LoadScene(content::kFirstScene);
        frame_.DrawOnlyWhatChanged();
    }
    PlayedApp(const PlayedApp&) = delete;
    PlayedApp& operator=(const PlayedApp&) = delete;

    // What runs around every frame: gets the frame to run (input, step, draw) and must call it once.
    std::function<void(const std::function<void()>&)> frameHook;

    long shots() const { return sink_.shots; }
    // How long the last frame's step and drawing took.
    double lastStepMs = 0, lastDrawMs = 0;
    engine::World& world() { return world_; }
    engine::OffscreenFrame& frame() { return frame_; }

    // One frame: the input set up by `input` (after the last frame's edges are cleared), the
    // step and the drawing.
    void Frame(const std::function<void()>& input = {}) {
        auto run = [&] {
            engine::Input::BeginFrame();
            if (input) input();
            auto start = std::chrono::steady_clock::now();
            world_.Step(kFrameSeconds);
            auto stepped = std::chrono::steady_clock::now();
            frame_.Draw(world_);
            lastStepMs = std::chrono::duration<double, std::milli>(stepped - start).count();
            lastDrawMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stepped).count();
        };
        if (frameHook) {
            frameHook(run);
        } else {
            run();
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Wait(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

    engine::Vector2 PointOf(const std::string& path) { return ScreenPointOf(world_, path); }
    // A finger down on one frame and up on the next.
    void Tap(engine::Vector2 at) {
        Frame([at] { engine::Input::PointerDown(at); });
        Frame([at] { engine::Input::PointerUp(at); });
    }
    void Tap(const std::string& path) { Tap(PointOf(path)); }
    void Press(engine::Vector2 at) {
        Frame([at] { engine::Input::PointerDown(at); });
    }
    void Release(engine::Vector2 at) {
        Frame([at] { engine::Input::PointerUp(at); });
    }
    // One frame of a 3 g jolt, then the phone lying still again.
    void Shake() {
        Frame([] { engine::Input::SetAcceleration({3, 0, -1}); });
        Frame([] { engine::Input::SetAcceleration({0, 0, -1}); });
    }

private:
    ShotCountingSink sink_;
    std::ostream trace_;
    engine::PrefsStore prefs_ = engine::PrefsStore::MemoryOnly();
    engine::World world_;
    engine::UseScope<engine::PrefsStore> prefsInUse_ = engine::Prefs::Use(&prefs_);
    engine::OffscreenFrame frame_;
    std::optional<engine::UseScope<std::ostream>> traceInUse_;
};

}  // namespace bench
