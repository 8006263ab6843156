#pragma once
// The desktop backend: a resizable portrait window whose pixel size is the screen the app sees,
// drawn every frame (vsync, paced to the app's target frame rate), sound through SDL2_mixer, and
// the mouse as the finger. Frames last what they really last (SDL's performance counter).
//
// Input: the left mouse button (or the first finger of a touch screen) is the primary pointer;
// S shakes the phone for a frame; the arrow keys tilt it while held.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/backends/backend.hpp"
#include "engine/math/vector.hpp"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class SdlAudioOutput;
class SdlRenderer;

// The window or its renderer could not be made.
class SdlBackendError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest window of `width` × `height`'s shape, no larger than it, whose frame fits a display
// area of `usableWidth` × `usableHeight` with `frameHeight` points of title bar above it (all in
// points). An area of 0 or less leaves the size as it is; never smaller than 1 × 1.
struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};
WindowSize FitWindow(int width, int height, int usableWidth, int usableHeight, int frameHeight);

class SdlBackend : public Backend {
public:
    // Opens a window of `width` × `height` (points; a HiDPI display gives more pixels) and its
    // renderer; the sound device (silent without one) opens once the first frame is shown, or at
    // the first sound played before that. With `fitDisplay`, a window too large
    // for the usable area of the display it opens on is shrunk to fit it, keeping its shape.
    // Throws SdlBackendError naming what SDL refused. Make it after the world and before the first
    // scene, and report pixelWidth() × pixelHeight() to Screen::SetDevice.
    SdlBackend(int width, int height, bool fitDisplay = false);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }

    // Called before each frame, after the window's events; returning false ends the run (a
    // script that is over).
    void SetBeforeFrame(std::function<bool()> beforeFrame) { beforeFrame_ = std::move(beforeFrame); }

    // Frames shown so far. A frame that a press or release overtook while it was drawn is not
    // shown: the next one, handling it, starts at once (never two dropped in a row).
    int64_t framesShown() const { return framesShown_; }

    // At the end of Run, print the median and 95th percentile of the tap-to-sound latency (from a
    // click or touch to the first mixed samples of a sound the frame handling it played).
    void SetLatencyReport(bool on) { latencyReport_ = on; }

    // The loop of Run in pieces, for a caller that owns the loop (a browser calls once per
    // animation frame): Start once, then Frame while it returns true, then Finish once.
    void Start();
    // One frame: the window's events, the script's turn, the world's step, drawing and showing it
    // (see framesShown).
    // False once the run is over (window closed, script over, `stop` raised or the world quit);
    // that frame was not stepped.
    bool Frame(World& world, const std::atomic<bool>& stop);
    // Waits out the rest of the frame when the target frame rate is below the display's, reading
    // events as they come. False when the window was closed meanwhile.
    bool Pace(World& world);
    // Runs the world's quit steps and prints the latency report if asked.
    void Finish(World& world);
#ifdef __EMSCRIPTEN__
    // A page hands a press or release over in a task of its own, up to a frame before the next
    // animation frame. From here on the world steps for one at once, in that task, without drawing
    // (the animation frame draws), so a shot sounds from the touch's own task: once between two
    // frames, never while a script drives the window.
    void AnswerInputAtOnce(World& world);
    // That step, called by the page's listeners when a press or release arrives.
    void StepForInput();
#endif

    // Start, then Frame and Pace until the run is over, then Finish.
    int Run(World& world, const std::atomic<bool>& stop) override;

private:
    // Handles the window's pending events; false once the window was closed.
    bool PollEvents(World& world);
    // Window points to the engine's screen pixels (origin bottom left).
    Vector2 ToScreen(float x, float y) const;
    // `ticks`: the event's own timestamp (SDL ticks, ms).
    void Press(Vector2 at, uint32_t ticks);
    void Release(Vector2 at, uint32_t ticks);
    void PrintLatencyReport() const;
    // Starts the next frame's input: last frame's edges cleared, a put-off release delivered.
    void BeginInput();
    // The world's step with the time since the last, its sounds timed from the input it handles.
    void StepWorld(World& world);
    void UpdateTilt();
#ifdef __EMSCRIPTEN__
    // A software renderer of a page draws at the canvas's pixel size rather than in points.
    void DrawSoftwareAtPagePixels();
#endif
    // Whether a press or release of the primary pointer waits in the window's queue (read from
    // the display, not handled).
    bool EdgeWaiting();
    // Whether `e` would press the primary pointer (the left button, or a first finger).
    bool IsPrimaryPress(const SDL_Event& e) const;
    // Hands the frame drawn to the display.
    void Present();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
    std::unique_ptr<SdlAudioOutput> audio_;
    std::function<bool()> beforeFrame_;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    bool pressed_ = false;
    std::optional<Vector2> releaseNextFrame_;  // a release in the same frame as its press
    std::optional<long long> finger_;          // the touch that acts as the primary pointer
    bool shakeFrame_ = false;
    bool presented_ = false;  // the first frame has been shown
    bool dropped_ = false;    // the last frame was drawn but not shown (see Frame)
    int64_t framesShown_ = 0;
    bool latencyReport_ = false;
    bool edgeArrived_ = false;        // a press or release arrived since the last frame
    bool releasedThisFrame_ = false;  // the pointer went up for the coming frame (now or put off)
    // The timestamp of the press or release the next frame handles (0: none), of the latest
    // press, and of a release put off to the next frame.
    uint32_t inputTicks_ = 0, pressTicks_ = 0, deferredReleaseTicks_ = 0;
    Vector3 tilt_{0, 0, -1};
#ifdef __EMSCRIPTEN__
    World* answering_ = nullptr;    // the world AnswerInputAtOnce steps
    bool steppedForInput_ = false;  // since the last frame
    bool closed_ = false;           // the window was closed in such a step
#endif
    // Performance counter at the last step and at the current frame's start.
    uint64_t lastStep_ = 0, frameStart_ = 0;
};

}  // namespace engine
