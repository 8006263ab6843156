// The volleytone binary: reads the options, builds the world and its content, and hands the
// frame loop to a backend: a window when a display is present (and --headless is not given),
// else headless with virtual time.
//
// Errors: everything the layers below report comes out here as one line on stderr naming what
// and where, and the exit code says how the run went: 2 for bad input (an option, the script, a
// missing asset root, a display with no window, a trace that cannot be written), 1 when the
// player's data could not be stored, 0 otherwise.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>

#include "app/ad_commands.hpp"
#include "app/notification_listing.hpp"
#include "app/options.hpp"
#include "content/content.hpp"
#include "engine/assets/asset_store.hpp"
#include "engine/backends/headless/headless_backend.hpp"
#include "engine/backends/headless/screenshot_command.hpp"
#include "engine/backends/sdl/sdl_backend.hpp"
#include "engine/core/log.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/device/connectivity.hpp"
#include "engine/device/local_notifications.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/trace/trace.hpp"
#include "sdk/ads/ad_sandbox.hpp"
#include "sdk/analytics/analytics_sdk.hpp"
#include "sdk/attribution/attribution_sdk.hpp"
#include "sdk/common/http_client.hpp"
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "engine/backends/web/web_device.hpp"
#endif
#ifdef VT_BROWSER_PAGE
#include "web/browser_storage.hpp"
#endif

namespace {

std::atomic<bool> stopRequested{false};

void OnSignal(int) {
    stopRequested.store(true);
    // A transfer in flight would hold the quit back until its timeout.
    sdk::AbortAllTransfers();
}

engine::LocalDateTime LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// The display variables that are set, as NAME='value' joined by " and "; "" when none is.
std::string DisplaysNamed() {
#ifdef __EMSCRIPTEN__
    if (engine::InBrowserPage()) return "the page's canvas";
#endif
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        named += (named.empty() ? "" : " and ") + std::string(name) + "='" + value + "'";
    }
    return named;
}

// Without its assets the game would wait on its loading screen for ever: say so and stop.
bool AssetsPresent(const app::Options& options) {
    const std::filesystem::path& root = engine::AssetStore::Root();
    std::string where = "the asset root '" + root.string() + "'" +
                        (options.assetRoot.empty() ? " (the build's asset folder; give --asset-root)" : "");
    if (!std::filesystem::is_directory(root)) {
        std::cerr << "volleytone: " << where << " is not a folder\n";
        return false;
    }
    std::string table = engine::AssetStore::DataFilePath(content::kWeaponTable);
    if (!std::filesystem::is_regular_file(root / table)) {
        std::cerr << "volleytone: " << where << " holds no game assets: there is no '" << table << "'\n";
        return false;
    }
    return true;
}

// What the run is started with: the asset root, the seed and the screen the options name.
engine::RunSetup SetupOf(const app::Options& options) {
    return engine::RunSetup()
        .WithAssetRoot(options.assetRoot.empty() ? std::filesystem::path(VT_DEFAULT_ASSET_ROOT)
                                                 : options.assetRoot)
        .WithSeed(options.seed)
        .WithScreen(options.screenWidth, options.screenHeight);
}

// One run of the game. What it opens at the start (trace, script, world, window, stored data, the
// outside services) lives here across frames, so that a caller owning the loop (a browser's
// animation frames) can step it one frame at a time; the desktop loop does the same in Run.
class GameRun {
public:
    explicit GameRun(const app::Options& options) : options_(options), world_(SetupOf(options)) {}
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Opens everything and loads the first scene: 0 when the run can go on, else its exit code.
    int Start();
    // Whether the frames come from a window (Frame) rather than from the headless backend.
    bool windowed() const { return window_ != nullptr; }
    // One frame of the window; false once the run is over.
    bool Frame() { return window_->Frame(world_, stopRequested); }
    // Plays the whole run, windowed or headless, after Start.
    void Play();
    // Ends the run, stores what is left to store and returns the run's exit code.
    int Finish();

private:
    const app::Options options_;
    int code_ = 0;
    std::ofstream traceFile_;
    std::optional<engine::Script> script_;
    engine::World world_;
    std::unique_ptr<engine::SdlBackend> window_;
    std::optional<engine::PrefsStore> store_;
    std::optional<engine::LocalNotifications> notifications_;
    std::optional<sdk::AnalyticsSdk> analytics_;
    std::optional<sdk::AttributionSdk> attribution_;
    std::optional<engine::ScriptRunner> runner_;
#ifdef __EMSCRIPTEN__
    std::optional<engine::WebDevice> device_;
#endif
    // The facades point at this run's trace and services while the run lives; declared last, they
    // let go first, before the services and the world are destroyed.
    std::optional<engine::UseScope<std::ostream>> traceInUse_;
    std::optional<engine::UseScope<engine::PrefsStore>> prefsInUse_;
    std::optional<engine::UseScope<engine::LocalNotifications>> notificationsInUse_;
    std::optional<engine::UseScope<sdk::AnalyticsSdk>> analyticsInUse_;
    std::optional<engine::UseScope<sdk::AttributionSdk>> attributionInUse_;
};

int GameRun::Start() {
    const app::Options& options = options_;
    if (options.trace) {
        if (*options.trace == "-") {
            traceInUse_.emplace(engine::Trace::Use(&std::cout));
        } else {
            traceFile_.open(*options.trace, std::ios::binary | std::ios::trunc);
            if (!traceFile_) {
                std::cerr << "volleytone: cannot write the trace to '" << *options.trace << "'\n";
                return 2;
            }
            traceInUse_.emplace(engine::Trace::Use(&traceFile_));
        }
        // A trace that cannot be written ends the run: its caller would read a cut-short record.
        engine::Trace::OnWriteFailure([] { stopRequested.store(true); });
    }

    engine::RegisterScreenshotCommand();
    app::RegisterAdCommands();
    // Read the whole script before anything runs, so a bad line stops the run at once.
    if (options.script) {
        try {
            script_ = engine::Script::Load(*options.script);
        } catch (const engine::ScriptError& e) {
            std::cerr << e.what() << "\n";
            return 2;
        }
    }

    world_.clock().localStart = options.localTime ? *options.localTime : LocalNow();
    if (!AssetsPresent(options)) return 2;

    // The window comes before the first scene: its pixel size is the screen the app starts on.
    if (!options.headless) {
        std::string displays = DisplaysNamed();
        if (displays.empty()) {
            std::cerr
                << "volleytone: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); running headless"
                << (script_ ? "" : " with no script, until SIGINT or SIGTERM") << "\n";
        } else {
            try {
                window_ = std::make_unique<engine::SdlBackend>(options.windowWidth, options.windowHeight,
                                                               !options.windowGiven);
            } catch (const engine::SdlBackendError& e) {
                // A display was named, so a window was meant: running on unseen would show nothing.
                std::cerr << "volleytone: no window on " << displays << ": " << e.what()
                          << "; give --headless to run without one\n";
                return 2;
            }
        }
    }
    // A window's pixel size is the device; headless, the run's setup named it.
    if (window_) {
        int width = window_->pixelWidth(), height = window_->pixelHeight();
        engine::Screen::SetDevice(width, height,
                                  {0, 0, static_cast<float>(width), static_cast<float>(height)});
    }

    // The simulated ad networks answer from the fill model (or as --ads-fill says), seeded like the game.
    sdk::ads::AdSandbox::Configure(options.seed, app::FillModeOf(options.adsFill));
    engine::Connectivity::SetOnline(!options.offline);

    store_.emplace(options.dataDir);
    prefsInUse_.emplace(engine::Prefs::Use(&*store_));
#ifdef __EMSCRIPTEN__
    // A closed page runs nothing, so a browser can fire no daily reminder: nothing is scheduled.
    if (window_) {
        notifications_.emplace(engine::LocalNotifications::MemoryOnly());
        device_.emplace();
    } else {
        notifications_.emplace(options.dataDir);
    }
#else
    notifications_.emplace(options.dataDir);
#endif
    notificationsInUse_.emplace(engine::LocalNotifications::Use(&*notifications_));

    // The outside services keep their queues and stored values beside the preferences. Headless
    // runs see their answers at frames fixed by the virtual clock.
    sdk::AnalyticsSdkOptions analyticsOptions;
    analyticsOptions.dataFolder = options.dataDir;
    analyticsOptions.collectorUrl = options.analyticsUrl;
    analyticsOptions.remoteConfigUrl = options.remoteConfigUrl;
    analyticsOptions.completion = window_ ? sdk::CompletionMode::Live : sdk::CompletionMode::Fixed;
    // A window's first frame does not wait for the queues' files to be read (10,000 events each at
    // most); a headless run reads them here, so what they say comes at a fixed place in its trace.
    analyticsOptions.queue.openOnWriter = window_ != nullptr;
    analytics_.emplace(world_, analyticsOptions);
    analyticsInUse_.emplace(sdk::AnalyticsSdk::Use(&*analytics_));
    sdk::AttributionSdkOptions attributionOptions;
    attributionOptions.dataFolder = options.dataDir;
    attributionOptions.collectorUrl = options.attributionUrl;
    attributionOptions.queue.openOnWriter = window_ != nullptr;
    attribution_.emplace(world_, attributionOptions);
    attributionInUse_.emplace(sdk::AttributionSdk::Use(&*attribution_));

    content::RegisterTemplates();
    content::RegisterScenes(world_);
    world_.LoadScene(content::kFirstScene);

    if (window_) {
        // A script drives the window too, between its real-time frames.
        if (script_) {
            runner_.emplace(world_, std::move(*script_));
            window_->SetBeforeFrame([this] {
                try {
                    return runner_->BeforeFrame();
                } catch (const engine::ScriptError& e) {
                    engine::Log::Error(e.what());  // said once on the error output, and traced
                    code_ = 2;
                    return false;
                }
            });
        }
        window_->SetLatencyReport(options.latencyReport);
        window_->Start();
#ifdef __EMSCRIPTEN__
        window_->AnswerInputAtOnce(world_);
#endif
    }
    return 0;
}

void GameRun::Play() {
    if (window_) {
        while (window_->Frame(world_, stopRequested) && window_->Pace(world_)) {
        }
    } else {
        engine::HeadlessBackend headless(std::move(script_));
        code_ = headless.Run(world_, stopRequested);
        if (options_.latencyReport) std::printf("tap-to-sound latency: a headless run mixes no sound\n");
    }
}

int GameRun::Finish() {
    int code = code_;
    if (window_) {
        window_->Finish(world_);
        window_.reset();
        runner_.reset();
    }

    // Quitting: no transfer may hold the services' workers back.
    sdk::AbortAllTransfers();
    // The run played on without storing what the player did, or the services' events: one last
    // try, then say what was lost where it is seen last, and fail the run.
    std::vector<std::pair<uint64_t, const sdk::DurableQueue*>> queues;
    if (analytics_) queues.emplace_back(analytics_->Close(), &analytics_->queue());
    if (attribution_) queues.emplace_back(attribution_->Close(), &attribution_->queue());
    for (const auto& [lost, queue] : queues) {
        if (lost == 0) continue;
        std::string cause = queue->failure();
        std::cerr << "volleytone: " << lost << (lost == 1 ? " event" : " events")
                  << " could not be stored in '" << queue->file().string() << "'"
                  << (cause.empty() ? "" : " (" + cause + ")") << " nor sent; "
                  << (lost == 1 ? "it is" : "they are") << " lost\n";
        if (code == 0) code = 1;
    }
    if (store_ && !store_->Close()) {
        std::cerr << "volleytone: the player's data could not be stored in '" << store_->Folder().string()
                  << "' (see the errors above); this run's settings, unlocks and counts are lost\n";
        if (code == 0) code = 1;
    }
    if (engine::Trace::Failed()) {
        std::cerr << "volleytone: cannot write the trace to '" << *options_.trace
                  << "': " << engine::Trace::Failure() << "\n";
        code = 2;
    }
    return code;
}

int Run(const app::Options& options) {
#ifdef VT_BROWSER_PAGE
    // In a page the browser's animation frames drive the loop: main returns to the browser and
    // each frame comes back here, until the run is over.
    if (engine::InBrowserPage()) {
        struct Page {
            app::Options options;
            web::BrowserStorage storage{options.dataDir};
            GameRun* run = nullptr;
        };
        emscripten_set_main_loop_arg(
            [](void* state) {
                auto* page = static_cast<Page*>(state);
                int code = 0;
                if (!page->run) {
                    // The first frames wait for the data folder, then the run starts.
                    if (!page->storage.Ready()) return;
                    if (!page->storage.Problem().empty()) {
                        std::cerr << "volleytone: " << page->storage.Problem()
                                  << "; settings and unlocks last until the page closes\n";
                    }
                    page->run = new GameRun(page->options);
                    code = page->run->Start();
                    if (code == 0 && page->run->windowed()) return;
                    if (code == 0) page->run->Play();
                } else if (page->run->Frame()) {
                    return;
                }
                emscripten_cancel_main_loop();
                int finished = page->run->Finish();
                code = code ? code : finished;
                delete page->run;
                delete page;
                emscripten_force_exit(code);
            },
            new Page{options}, 0, true);
        return 0;
    }
#endif
    GameRun run(options);
    if (int code = run.Start()) return code;
    run.Play();
    return run.Finish();
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    try {
        options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const app::OptionError& e) {
        std::cerr << "volleytone: " << e.what() << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << app::Usage();
        return 0;
    }
    if (options.notifications) {
        // Only reads: a data folder that is not there yet (a first run, a mistyped --data-dir)
        // holds no reminders and is not made.
        std::error_code error;
        const bool present = std::filesystem::exists(options.dataDir, error);
        engine::LocalNotifications stored =
            present ? engine::LocalNotifications(options.dataDir) : engine::LocalNotifications::MemoryOnly();
        std::cout << app::NotificationListing(stored, options.dataDir / engine::LocalNotifications::kFileName,
                                              options.localTime ? *options.localTime : LocalNow());
        return 0;
    }
    // Before the handlers: it makes the pipe through which they wake transfers in flight.
    sdk::HttpGlobalInit();
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    return Run(options);
}
