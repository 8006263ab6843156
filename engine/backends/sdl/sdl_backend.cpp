#include "engine/backends/sdl/sdl_backend.hpp"

#include <SDL.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/backends/sdl/sdl_audio_output.hpp"
#include "engine/backends/sdl_draw/sdl_renderer.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/trace/trace.hpp"

namespace engine {

namespace {

// A 3 g jolt along x for one frame reads as a shake to any low-pass detector (as in scripts).
constexpr Vector3 kShakeJolt{3, 0, -1};
// How far (in g along x or y) an arrow key tilts the phone from lying flat.
constexpr float kTiltG = 0.5f;

// Taken while the program is being initialised, before main: where the kernel's start time of the
// process cannot be read, the start the `startup` event counts from.
const std::chrono::steady_clock::time_point initialised = std::chrono::steady_clock::now();

// Seconds since the kernel started the process, the loader's mapping of every library included.
// The kernel gives the start in clock ticks since boot (10 ms on Linux), so the figure may be up to
// a tick over, never under. Elsewhere, since the program was initialised.
double SecondsSinceProcessStart() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (FILE* stat = std::fopen("/proc/self/stat", "r")) {
        char line[1024];
        size_t n = std::fread(line, 1, sizeof line - 1, stat);
        std::fclose(stat);
        line[n] = '\0';
        // The start time is the 22nd field; the 2nd, the command's name in parentheses, may hold spaces.
        if (const char* at = std::strrchr(line, ')')) {
            unsigned long long ticks = 0;
            int field = 2;
            for (const char* p = at + 1; *p && field < 22; ++p) {
                if (*p == ' ') {
                    ++field;
                    if (field == 22) ticks = std::strtoull(p + 1, nullptr, 10);
                }
            }
            long perSecond = sysconf(_SC_CLK_TCK);
            timespec now{};
            if (ticks > 0 && perSecond > 0 && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
                double since = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
                               static_cast<double>(ticks) / static_cast<double>(perSecond);
                if (since >= 0) return since;
            }
        }
    }
#endif
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - initialised).count();
}

#ifndef __EMSCRIPTEN__  // a browser shows each animation frame whatever it holds
// How often a frame being drawn looks for a press that should start the next one at once.
constexpr double kOvertakenCheckSeconds = 0.001;
#endif

// Points a window manager's title bar and borders take above and below a window.
constexpr int kWindowFrameHeight = 40;

// Where no GPU can be reached (no DRM render node), OpenGL is Mesa's llvmpipe: making its context
// holds the first frame about 100 ms, and it draws on the CPU all the same, so the software
// renderer drawing straight into the window's framebuffer is the faster choice.
bool GpuReachable() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

// Work SDL's start on X does for what the game never uses, held off through the environment (it
// has no hint for either), before SDL reads it. A value the user set is left as it is.
void SkipUnusedDesktopSetUp() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Typed text goes through X's input method, which first parses the locale's whole compose table
    // (thousands of dead-key sequences, about 10 ms); the game reads keys, never typed text.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    // Where no session bus is named nor runs at the user's usual socket (a bare X server, a CI
    // machine), libdbus would start one for SDL while the window opens: a dbus-launch child,
    // searched for along PATH, that the window waits for. A bus started for this game alone would
    // have no screensaver or input method on it. A desktop's bus is left to be found as before, so
    // the screensaver still keeps away while the game plays.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code missing;
    if (!(runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", missing))) {
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", 0);
    }
#endif
}

#ifdef __EMSCRIPTEN__
// Has the page's window call the backend's StepForInput on a press or release (null: no longer).
void ListenForEdges(SdlBackend* backend);
#endif

}  // namespace

WindowSize FitWindow(int width, int height, int usableWidth, int usableHeight, int frameHeight) {
    int roomHeight = usableHeight - frameHeight;
    if (width <= 0 || height <= 0 || usableWidth <= 0 || roomHeight <= 0) return {width, height};
    double scale =
        std::min({1.0, static_cast<double>(usableWidth) / width, static_cast<double>(roomHeight) / height});
    return {std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale))};
}

SdlBackend::SdlBackend(int width, int height, bool fitDisplay) {
    SkipUnusedDesktopSetUp();
    // The app's own SIGINT/SIGTERM handlers raise the stop flag; SDL must not take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Touches arrive as touches; the mouse is not also reported as a touch.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw SdlBackendError(std::string("cannot start SDL video: ") + SDL_GetError());
    }
    // With no display answering, SDL falls back to drivers that show nothing; only take one of
    // those when it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    bool unseen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (unseen && !(asked && *asked)) {
        std::string name = driver;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw SdlBackendError("no display answers (SDL found only its '" + name +
                              "' video driver, which shows nothing)");
    }
    if (fitDisplay) {
        // The window opens centred on the first display; a phone-shaped window taller than a
        // laptop's screen would open with its top and bottom off it.
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            WindowSize fit = FitWindow(width, height, usable.w, usable.h, kWindowFrameHeight);
            if (fit.width != width || fit.height != height) {
                Log::Info("window " + std::to_string(width) + "x" + std::to_string(height) + " shrunk to " +
                          std::to_string(fit.width) + "x" + std::to_string(fit.height) +
                          " to fit the display's " + std::to_string(usable.w) + "x" +
                          std::to_string(usable.h));
            }
            width = fit.width;
            height = fit.height;
        }
    }
#ifdef __EMSCRIPTEN__
    // SDL's 2D renderers never test depth: no depth buffer for the page's WebGL canvas to clear.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
    window_ = SDL_CreateWindow("Volleytone", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::string problem = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw SdlBackendError("cannot open a " + std::to_string(width) + "x" + std::to_string(height) +
                              " window: " + problem);
    }
    // SDL_RENDER_DRIVER, when set, names the renderer to use whatever the machine has.
    const char* named = SDL_getenv("SDL_RENDER_DRIVER");
    bool software = !(named && *named) && !GpuReachable();
    if (software) {
        // The software renderer's frame is the window's own framebuffer, not a GL texture of it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
#ifdef __EMSCRIPTEN__
    if (renderer_) DrawSoftwareAtPagePixels();
#endif
    if (!renderer_) {
        std::string problem = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw SdlBackendError("cannot make a renderer for the window: " + problem);
    }
    SDL_GetRendererOutputSize(renderer_, &pixelWidth_, &pixelHeight_);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    Log::Info("window " + std::to_string(pixelWidth_) + "x" + std::to_string(pixelHeight_) + " pixels, " +
              (info.name ? info.name : "unknown") + " renderer" +
              ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? " with vsync" : ""));
    drawer_ = std::make_unique<SdlRenderer>(renderer_, true);
#ifdef __EMSCRIPTEN__
    // A WebGL draw call costs the browser's GPU process most where it draws on the CPU.
    if (!(info.flags & SDL_RENDERER_SOFTWARE)) drawer_->GatherSmallPictures();
#else
    // A press or release arriving while a frame is drawn abandons the frame at the drawing's next
    // step (see Frame), and so does a window event read meanwhile (a resize hands the renderer a
    // new surface). Looking costs a read of the display's connection, hence the interval.
    // The software renderer draws straight into the window's framebuffer, which keeps the frame
    // last shown: only the rows that changed are drawn again.
    if (info.flags & SDL_RENDERER_SOFTWARE) drawer_->DrawOnlyWhatChanged(true);
    drawer_->SetOvertaken(
        [this] {
            SDL_Event waiting;
            return !dropped_ && (EdgeWaiting() || SDL_PeepEvents(&waiting, 1, SDL_PEEKEVENT, SDL_WINDOWEVENT,
                                                                 SDL_WINDOWEVENT) > 0);
        },
        kOvertakenCheckSeconds);
#endif
    // Opened once the first frame is shown (or by a sound played before it).
    audio_ = std::make_unique<SdlAudioOutput>(SdlAudioOutput::Opening::Later);
    AudioOutput::Set(audio_.get());
}

#ifdef __EMSCRIPTEN__
void SdlBackend::DrawSoftwareAtPagePixels() {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return;
    int pointsWidth = 0, pointsHeight = 0, pixelsWidth = 0, pixelsHeight = 0;
    SDL_GetWindowSize(window_, &pointsWidth, &pointsHeight);
    SDL_GetWindowSizeInPixels(window_, &pixelsWidth, &pixelsHeight);
    if (pixelsWidth <= pointsWidth && pixelsHeight <= pointsHeight) return;
    // The software renderer's frame is the window's framebuffer, which SDL makes at the window's
    // size in points: on a 3x phone the page would show a third of its pixels. A window of the
    // canvas's pixel size, no longer scaled, draws every pixel (the page's style still sizes the
    // canvas); it keeps that size while the page lives.
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = SDL_CreateWindow("Volleytone", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pixelsWidth,
                               pixelsHeight, 0);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
}
#endif

SdlBackend::~SdlBackend() {
#ifdef __EMSCRIPTEN__
    if (answering_) ListenForEdges(nullptr);
#endif
    AudioOutput::Set(nullptr);
    audio_.reset();
    drawer_.reset();  // its textures belong to the renderer
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vector2 SdlBackend::ToScreen(float x, float y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return {};
    return {x * static_cast<float>(Screen::width()) / static_cast<float>(w),
            (static_cast<float>(h) - y) * static_cast<float>(Screen::height()) / static_cast<float>(h)};
}

void SdlBackend::Press(Vector2 at, uint32_t ticks) {
    if (pressed_ || releaseNextFrame_) return;
    pressed_ = true;
    edgeArrived_ = true;
    inputTicks_ = pressTicks_ = ticks;
    Input::PointerDown(at);
}

void SdlBackend::Release(Vector2 at, uint32_t ticks) {
    if (!pressed_) return;
    pressed_ = false;
    edgeArrived_ = true;
    releasedThisFrame_ = true;
    inputTicks_ = ticks;
    // A click shorter than a frame still shows the frame a press and the next one a release.
    if (Input::GetMouseButtonDown()) {
        releaseNextFrame_ = at;
        deferredReleaseTicks_ = ticks;
        inputTicks_ = pressTicks_;
    } else {
        Input::PointerUp(at);
    }
}

void SdlBackend::UpdateTilt() {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    float x = (keys[SDL_SCANCODE_RIGHT] ? kTiltG : 0) - (keys[SDL_SCANCODE_LEFT] ? kTiltG : 0);
    float y = (keys[SDL_SCANCODE_UP] ? kTiltG : 0) - (keys[SDL_SCANCODE_DOWN] ? kTiltG : 0);
    Vector3 tilt{x, y, -std::sqrt(std::max(0.0f, 1 - x * x - y * y))};
    if (shakeFrame_) {
        Input::SetAcceleration(kShakeJolt);
        shakeFrame_ = false;
        tilt_ = kShakeJolt;  // so the next frame puts the tilt back
    } else if (!(tilt == tilt_)) {
        Input::SetAcceleration(tilt);
        tilt_ = tilt;
    }
}

bool SdlBackend::PollEvents(World& world) {
    SDL_Event e;
    SDL_PumpEvents();
    while (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        // A press behind this frame's release is the next frame's, and so is what follows it:
        // seen in one frame, the two would end the new press at once and hand the click it ends
        // to where the new press is (a tap on an ad's close button with one on the weapon right
        // behind would close nothing and fire nothing).
        if (releasedThisFrame_ && IsPrimaryPress(e)) {
            edgeArrived_ = true;  // the next frame starts at once
            break;
        }
        SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.ReportFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world.ReportFocus(false);
                // The display may have lost the window's pixels: the next frame is shown whole.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    drawer_->ForgetShown();
                }
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int w = 0, h = 0;
                    SDL_GetRendererOutputSize(renderer_, &w, &h);
                    if (w > 0 && h > 0 && (w != pixelWidth_ || h != pixelHeight_)) {
                        pixelWidth_ = w;
                        pixelHeight_ = h;
                        Screen::SetDevice(w, h, {0, 0, static_cast<float>(w), static_cast<float>(h)});
                    }
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    Press(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                          e.button.timestamp);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && !finger_) {
                    Release(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                            e.button.timestamp);
                }
                break;
            case SDL_MOUSEMOTION:
                if (pressed_ && !finger_ && e.motion.which != SDL_TOUCH_MOUSEID) {
                    Input::PointerMove(
                        ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                }
                break;
            case SDL_FINGERDOWN:
                if (!finger_ && !pressed_) {
                    finger_ = static_cast<long long>(e.tfinger.fingerId);
                    Press({e.tfinger.x * static_cast<float>(Screen::width()),
                           (1 - e.tfinger.y) * static_cast<float>(Screen::height())},
                          e.tfinger.timestamp);
                }
                break;
            case SDL_FINGERMOTION:
                if (finger_ && *finger_ == static_cast<long long>(e.tfinger.fingerId)) {
                    Input::PointerMove({e.tfinger.x * static_cast<float>(Screen::width()),
                                        (1 - e.tfinger.y) * static_cast<float>(Screen::height())});
                }
                break;
            case SDL_FINGERUP:
                if (finger_ && *finger_ == static_cast<long long>(e.tfinger.fingerId)) {
                    finger_.reset();
                    Release({e.tfinger.x * static_cast<float>(Screen::width()),
                             (1 - e.tfinger.y) * static_cast<float>(Screen::height())},
                            e.tfinger.timestamp);
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.scancode == SDL_SCANCODE_S && !e.key.repeat) shakeFrame_ = true;
                // Escape on a keyboard, the back key on a phone.
                if ((e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                     e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) &&
                    !e.key.repeat)
                    Input::KeyDown(KeyCode::Escape);
                break;
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                Input::Scroll(ToScreen(static_cast<float>(x), static_cast<float>(y)),
                              {flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)});
                break;
            }
            default:
                break;
        }
    }
    return true;
}

bool SdlBackend::IsPrimaryPress(const SDL_Event& e) const {
    if (e.type == SDL_MOUSEBUTTONDOWN)
        return e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID;
    return e.type == SDL_FINGERDOWN && !finger_;
}

bool SdlBackend::EdgeWaiting() {
    SDL_PumpEvents();
    SDL_Event waiting[8];
    int n = SDL_PeepEvents(waiting, 8, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
    for (int i = 0; i < n; ++i) {
        if (waiting[i].button.button == SDL_BUTTON_LEFT && waiting[i].button.which != SDL_TOUCH_MOUSEID)
            return true;
    }
    return SDL_PeepEvents(waiting, 8, SDL_PEEKEVENT, SDL_FINGERDOWN, SDL_FINGERUP) > 0;
}

void SdlBackend::Start() {
    lastStep_ = SDL_GetPerformanceCounter();
    BeginInput();
}

void SdlBackend::StepWorld(World& world) {
    Uint64 now = SDL_GetPerformanceCounter();
    // Sounds this step plays are timed from the press or release it handles, if any.
    audio_->SetCause(inputTicks_);
    world.Step(static_cast<double>(now - lastStep_) / static_cast<double>(SDL_GetPerformanceFrequency()));
    audio_->SetCause(0);
    inputTicks_ = 0;
    lastStep_ = now;
    audio_->Update();
}

bool SdlBackend::Frame(World& world, const std::atomic<bool>& stop) {
    if (stop.load() || world.quitRequested()) return false;
#ifdef __EMSCRIPTEN__
    if (closed_) return false;
    steppedForInput_ = false;
#endif
    frameStart_ = SDL_GetPerformanceCounter();
    if (!PollEvents(world)) return false;
    UpdateTilt();
    if (beforeFrame_ && !beforeFrame_()) return false;

    StepWorld(world);
    [[maybe_unused]] bool drawn = drawer_->Draw(world);  // a browser frame is shown even unfinished
#ifndef __EMSCRIPTEN__
    // A press or release that came while this frame was drawn would wait for the rest of the
    // drawing and its present (a whole window's pixels handed to the display) before the next
    // frame could play its sound: the frame is abandoned where the drawing saw it, or dropped
    // once drawn, and the next one starts at once. Never two in a row, so a stream of clicks still
    // shows frames. (A browser shows each animation frame whatever it holds.)
    if (!dropped_ && (!drawn || EdgeWaiting())) {
        dropped_ = true;
        BeginInput();
        return true;
    }
    dropped_ = false;
#endif
    Present();
    ++framesShown_;
    if (!presented_) {
        presented_ = true;
        if (Trace::On()) Trace::Event("startup").Field("seconds", SecondsSinceProcessStart());
        audio_->Open();
    }
    // The next frame's input starts here.
    BeginInput();
    return true;
}

void SdlBackend::Present() {
#ifndef __EMSCRIPTEN__
    // The software renderer draws straight into the window's framebuffer, and presenting hands all
    // of it to the display (10 MB a frame at 1080 x 2340): only what changed since the frame last
    // shown is handed over, nothing when nothing did.
    if (const std::vector<SDL_Rect>* changed = drawer_->ChangedSinceShown()) {
        SDL_RenderFlush(renderer_);
        if (!changed->empty() &&
            SDL_UpdateWindowSurfaceRects(window_, changed->data(), static_cast<int>(changed->size())) != 0) {
            SDL_RenderPresent(renderer_);  // the framebuffer was lost: the whole frame, as SDL does
        }
        drawer_->MarkShown();
        return;
    }
#endif
    SDL_RenderPresent(renderer_);
}

bool SdlBackend::Pace(World& world) {
    // Vsync paces to the display; a lower target frame rate waits out the rest of its frame, reading
    // events as they come: a press or release starts the next frame at once rather than waiting in
    // the queue for the frame's end.
    int fps = Application::targetFrameRate();
    if (fps <= 0) return true;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    double due = static_cast<double>(frameStart_) + frequency / fps;
    while (!edgeArrived_) {
        double left = (due - static_cast<double>(SDL_GetPerformanceCounter())) / frequency;
        if (left <= 0.001) break;
        SDL_WaitEventTimeout(nullptr, static_cast<int>(left * 1000));
        if (!PollEvents(world)) return false;
    }
    return true;
}

#ifdef __EMSCRIPTEN__
namespace {

EM_BOOL TouchEdge(int, const EmscriptenTouchEvent*, void* backend) {
    static_cast<SdlBackend*>(backend)->StepForInput();
    return EM_FALSE;
}

EM_BOOL MouseEdge(int, const EmscriptenMouseEvent*, void* backend) {
    static_cast<SdlBackend*>(backend)->StepForInput();
    return EM_FALSE;
}

// On the window, in the bubbling phase: after SDL's own listeners (on the canvas, and the
// document for a mouse release) have queued the event.
void ListenForEdges(SdlBackend* backend) {
    emscripten_set_touchstart_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, backend, EM_FALSE,
                                       backend ? TouchEdge : nullptr);
    emscripten_set_touchend_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, backend, EM_FALSE,
                                     backend ? TouchEdge : nullptr);
    emscripten_set_mousedown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, backend, EM_FALSE,
                                      backend ? MouseEdge : nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, backend, EM_FALSE,
                                    backend ? MouseEdge : nullptr);
}

}  // namespace

void SdlBackend::AnswerInputAtOnce(World& world) {
    answering_ = &world;
    ListenForEdges(this);
}

void SdlBackend::StepForInput() {
    if (!answering_ || steppedForInput_ || closed_ || beforeFrame_ || !EdgeWaiting()) return;
    if (!PollEvents(*answering_)) {
        closed_ = true;
        return;
    }
    if (!edgeArrived_) return;
    steppedForInput_ = true;
    UpdateTilt();
    StepWorld(*answering_);
    BeginInput();
}
#endif

void SdlBackend::Finish(World& world) {
    world.Quit();
    if (latencyReport_) PrintLatencyReport();
}

int SdlBackend::Run(World& world, const std::atomic<bool>& stop) {
    Start();
    while (Frame(world, stop) && Pace(world)) {
    }
    Finish(world);
    return 0;
}

void SdlBackend::BeginInput() {
    Input::BeginFrame();
    edgeArrived_ = false;
    releasedThisFrame_ = false;
    if (releaseNextFrame_) {
        Input::PointerUp(*releaseNextFrame_);
        releaseNextFrame_.reset();
        inputTicks_ = deferredReleaseTicks_;
        releasedThisFrame_ = true;
    }
}

void SdlBackend::PrintLatencyReport() const {
    std::vector<double> ms = audio_->latencies();
    if (ms.empty()) {
        std::printf("tap-to-sound latency: no sound caused by a click or touch was mixed\n");
        return;
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&](double share) {
        return ms[std::min(ms.size() - 1,
                           static_cast<size_t>(std::ceil(share * static_cast<double>(ms.size()))) - 1)];
    };
    std::printf("tap-to-sound latency over %zu sounds: median %.1f ms, p95 %.1f ms\n", ms.size(), at(0.5),
                at(0.95));
}

}  // namespace engine
