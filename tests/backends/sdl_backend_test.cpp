// The window backend's input, driven by events pushed into SDL's queue on the dummy video driver:
// clicks become touches (origin bottom left), S shakes for one frame, Escape and the back key are
// the back key, the wheel scrolls, focus and closing reach the world.
#include "engine/backends/sdl/sdl_backend.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/screen.hpp"
#include "engine/input/input.hpp"

namespace engine {
namespace {

struct Seen {
    bool down = false, held = false, up = false;
    Vector2 position;
    Vector3 acceleration;
    bool focused = true;
    bool escape = false;
    Vector2 wheel;
};

void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushWindow(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    SDL_PushEvent(&e);
}

void PushKey(SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

void PushWheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

TEST(FitWindow, AWindowTooLargeForTheDisplayShrinksToItKeepingItsShape) {
    struct Case {
        const char* display;
        int usableWidth, usableHeight;
        WindowSize fit;
    };
    // The default 540 x 1170 window, a 40-point title bar.
    const Case cases[] = {
        {"a 1366x768 laptop with a panel", 1366, 728, {317, 688}},
        {"a 1920x1080 screen", 1920, 1040, {461, 1000}},
        {"a screen it fits on", 2560, 1400, {540, 1170}},
        {"a display too narrow for it", 300, 1400, {300, 650}},
        {"no usable area reported", 0, 0, {540, 1170}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        WindowSize fit = FitWindow(540, 1170, c.usableWidth, c.usableHeight, 40);
        EXPECT_EQ(fit, c.fit);
        EXPECT_NEAR(static_cast<double>(fit.height) / fit.width, 1170.0 / 540, 0.01);
    }
}

TEST(SdlBackend, TheFirstWindowFitsTheDisplayItOpensOnUnlessItsSizeWasGiven) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (bool fit : {true, false}) {
        SCOPED_TRACE(fit ? "fitted" : "as given");
        std::unique_ptr<SdlBackend> backend;
        try {
            backend = std::make_unique<SdlBackend>(540, 1170, fit);
        } catch (const SdlBackendError& e) {
            GTEST_SKIP() << e.what();
        }
        SDL_Rect usable{};
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
        ASSERT_LT(usable.h, 1170) << "the case needs a display lower than the window";
        if (fit) {
            EXPECT_LE(backend->pixelHeight(), usable.h);
            EXPECT_NEAR(static_cast<double>(backend->pixelHeight()) / backend->pixelWidth(), 1170.0 / 540,
                        0.01);
        } else {
            EXPECT_EQ(backend->pixelHeight(), 1170);
        }
    }
}

// A 100 x 200 window on the dummy video and audio drivers, reported as the screen; null with the
// reason in `why` where SDL cannot make one. Always the dummy drivers: a test must not open a real
// window or sound card (their driver libraries also leak in ways no suppression by library name
// can match).
std::unique_ptr<SdlBackend> DummyWindow(std::string& why) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<SdlBackend> backend;
    try {
        backend = std::make_unique<SdlBackend>(100, 200);
    } catch (const SdlBackendError& e) {
        why = e.what();
        return nullptr;
    }
    Screen::SetDevice(backend->pixelWidth(), backend->pixelHeight(), {0, 0, 100, 200});
    return backend;
}

TEST(SdlBackend, EventsBecomeTheFramesInput) {
    World world;
    std::string why;
    std::unique_ptr<SdlBackend> backend = DummyWindow(why);
    if (!backend) GTEST_SKIP() << why;
    ASSERT_EQ(backend->pixelWidth(), 100);

    // Each step pushes events for the next frame; the frame after records what the app saw.
    std::vector<std::function<void()>> steps = {
        [] {
            PushMouse(SDL_MOUSEBUTTONDOWN, 25, 50);  // a click shorter than a frame
            PushMouse(SDL_MOUSEBUTTONUP, 25, 50);
        },
        [] {},
        [] { PushKey(SDL_SCANCODE_S); },
        [] {},
        [] { PushKey(SDL_SCANCODE_ESCAPE); },
        [] { PushKey(SDL_SCANCODE_AC_BACK); },
        [] { PushWheel(2); },
        [] {},
        [] { PushWindow(SDL_WINDOWEVENT_FOCUS_LOST); },
        [] { PushQuit(); },
    };
    std::vector<Seen> seen;
    size_t frame = 0;
    backend->SetBeforeFrame([&] {
        if (frame > 0) {
            seen.push_back({Input::GetMouseButtonDown(), Input::GetMouseButton(), Input::GetMouseButtonUp(),
                            Input::mousePosition(), Input::acceleration(), world.focused(),
                            Input::GetKeyDown(KeyCode::Escape), Input::mouseScrollDelta()});
        }
        if (frame < steps.size()) steps[frame]();
        ++frame;
        return frame < steps.size() + 3;  // the quit must end the run before this does
    });
    std::atomic<bool> stop{false};
    EXPECT_EQ(backend->Run(world, stop), 0);
    backend.reset();

    ASSERT_EQ(seen.size(), 9u) << "the window's quit ended the run";
    EXPECT_TRUE(seen[0].down && seen[0].held && !seen[0].up) << "the press has a frame of its own";
    EXPECT_EQ(seen[0].position, (Vector2{25, 150})) << "window y down becomes screen y up";
    EXPECT_TRUE(!seen[1].down && !seen[1].held && seen[1].up) << "then the release";
    EXPECT_GT(seen[2].acceleration.x, 2) << "S jolts the phone for one frame";
    EXPECT_EQ(seen[3].acceleration, (Vector3{0, 0, -1})) << "and it lies still again";
    EXPECT_TRUE(seen[4].escape) << "Escape is the back key";
    EXPECT_TRUE(seen[5].escape) << "and so is the phone's own";
    EXPECT_FALSE(seen[6].escape) << "for one frame";
    EXPECT_EQ(seen[6].wheel, (Vector2{0, 2})) << "the wheel's notches reach the frame";
    EXPECT_EQ(seen[7].wheel, (Vector2{0, 0}));
    EXPECT_FALSE(seen[8].focused);
}

TEST(SdlBackend, APressRightBehindAReleaseIsTheNextFramesSoEachFrameHasOneEdge) {
    World world;
    std::string why;
    std::unique_ptr<SdlBackend> backend = DummyWindow(why);
    if (!backend) GTEST_SKIP() << why;
    // A tap, then its release and the next tap elsewhere reaching the window together (a second
    // finger), then that tap's release.
    std::vector<std::function<void()>> steps = {
        [] { PushMouse(SDL_MOUSEBUTTONDOWN, 25, 50); },
        [] {
            PushMouse(SDL_MOUSEBUTTONUP, 25, 50);
            PushMouse(SDL_MOUSEBUTTONDOWN, 75, 100);
        },
        [] {},
        [] { PushMouse(SDL_MOUSEBUTTONUP, 75, 100); },
    };
    std::vector<Seen> seen;
    size_t frame = 0;
    backend->SetBeforeFrame([&] {
        if (frame > 0) {
            seen.push_back({Input::GetMouseButtonDown(),
                            Input::GetMouseButton(),
                            Input::GetMouseButtonUp(),
                            Input::mousePosition(),
                            {},
                            true,
                            false,
                            {}});
        }
        if (frame < steps.size()) steps[frame]();
        ++frame;
        return frame <= steps.size();
    });
    std::atomic<bool> stop{false};
    EXPECT_EQ(backend->Run(world, stop), 0);
    backend.reset();

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].down && seen[0].held);
    EXPECT_TRUE(seen[1].up && !seen[1].down && !seen[1].held)
        << "the release alone: its click is where it was pressed";
    EXPECT_EQ(seen[1].position, (Vector2{25, 150}));
    EXPECT_TRUE(seen[2].down && seen[2].held && !seen[2].up) << "then the press behind it";
    EXPECT_EQ(seen[2].position, (Vector2{75, 100}));
    EXPECT_TRUE(seen[3].up && !seen[3].down && !seen[3].held) << "and its own release";
}

TEST(SdlBackend, AFrameAPressOvertookIsNotShownButThePressIsPlayedNext) {
    World world;
    std::string why;
    std::unique_ptr<SdlBackend> backend = DummyWindow(why);
    if (!backend) GTEST_SKIP() << why;
    // Events pushed at the script's turn arrive while that frame runs, as a click during a frame.
    std::vector<std::function<void()>> pushes = {
        [] { PushMouse(SDL_MOUSEBUTTONDOWN, 25, 50); },
        [] { PushMouse(SDL_MOUSEBUTTONUP, 25, 50); },
        [] {},
        [] {},
    };
    struct Turn {
        int64_t shown;
        bool down, up;
    };
    std::vector<Turn> turns;
    backend->SetBeforeFrame([&] {
        turns.push_back({backend->framesShown(), Input::GetMouseButtonDown(), Input::GetMouseButtonUp()});
        if (turns.size() > pushes.size()) return false;
        pushes[turns.size() - 1]();
        return true;
    });
    std::atomic<bool> stop{false};
    EXPECT_EQ(backend->Run(world, stop), 0);
    backend.reset();
    ASSERT_EQ(turns.size(), 5u);
    EXPECT_EQ(turns[1].shown, 0) << "the frame the press overtook was not shown";
    EXPECT_TRUE(turns[1].down) << "the next frame has the press";
    EXPECT_EQ(turns[2].shown, 1) << "never two frames dropped in a row: the release waited";
    EXPECT_TRUE(turns[2].up);
    EXPECT_EQ(turns[3].shown, 2) << "a frame no input overtook is shown";
    EXPECT_EQ(turns[4].shown, 3);
}

// Where no session bus runs, the window keeps libdbus from starting one of its own while it opens;
// a bus at the user's usual socket, or one already named, is left for SDL to find.
TEST(SdlBackend, TheWindowStartsNoSessionBusButLeavesADesktopsOwnToBeFound) {
    namespace fs = std::filesystem;
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // Puts back what the process had, also when a case stops the test early.
    struct Restored {
        std::optional<std::string> runtime, bus;
        fs::path folder;
        ~Restored() {
            auto put = [](const char* name, const std::optional<std::string>& value) {
                value ? setenv(name, value->c_str(), 1) : unsetenv(name);
            };
            put("XDG_RUNTIME_DIR", runtime);
            put("DBUS_SESSION_BUS_ADDRESS", bus);
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } restored{saved("XDG_RUNTIME_DIR"), saved("DBUS_SESSION_BUS_ADDRESS"),
               fs::temp_directory_path() / ("vt-runtime-" + std::to_string(::getpid()))};
    fs::create_directories(restored.folder);

    struct Case {
        const char* what;
        bool socket;
        const char* named;
        const char* expected;
    };
    const Case cases[] = {
        {"no bus anywhere", false, nullptr, "unix:path=/dev/null"},
        {"a bus at the usual socket", true, nullptr, nullptr},
        {"a bus named by the desktop", false, "unix:path=/run/desktop-bus", "unix:path=/run/desktop-bus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(restored.folder / "bus");
        if (c.socket) std::ofstream(restored.folder / "bus") << "";
        setenv("XDG_RUNTIME_DIR", restored.folder.c_str(), 1);
        if (c.named) {
            setenv("DBUS_SESSION_BUS_ADDRESS", c.named, 1);
        } else {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        World world;
        std::string why;
        std::unique_ptr<SdlBackend> backend = DummyWindow(why);
        if (!backend) GTEST_SKIP() << why;
        const std::optional<std::string> bus = saved("DBUS_SESSION_BUS_ADDRESS");
        if (c.expected) {
            EXPECT_EQ(bus, std::optional<std::string>(c.expected));
        } else {
            EXPECT_EQ(bus, std::nullopt);
        }
    }
}
}  // namespace
}  // namespace engine
