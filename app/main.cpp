// The volleytone binary: reads the options, builds the world and its content, and hands the
// frame loop to a backend (a window, or headless with virtual time).
#include <csignal>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/options.hpp"
#include "content/content.hpp"
#include "engine/assets/asset_store.hpp"
#include "engine/backends/headless/headless_backend.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/trace/trace.hpp"

namespace {

std::atomic<bool> stopRequested{false};

void OnSignal(int) {
    stopRequested.store(true);
}

engine::LocalDateTime LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

int Run(const app::Options& options) {
    std::ofstream traceFile;
    if (options.trace) {
        if (*options.trace == "-") {
            engine::Trace::SetOutput(&std::cout);
        } else {
            traceFile.open(*options.trace, std::ios::binary | std::ios::trunc);
            if (!traceFile) {
                std::cerr << "volleytone: cannot write the trace to '" << *options.trace << "'\n";
                return 2;
            }
            engine::Trace::SetOutput(&traceFile);
        }
    }

    // Read the whole script before anything runs, so a bad line stops the run at once.
    std::optional<engine::Script> script;
    if (options.script) {
        try {
            script = engine::Script::Load(*options.script);
        } catch (const engine::ScriptError& e) {
            std::cerr << e.what() << "\n";
            return 2;
        }
    }

    engine::World world;
    world.clock().localStart = options.localTime ? *options.localTime : LocalNow();
    engine::Random::InitState(options.seed);
    engine::Screen::SetDevice(
        options.screenWidth, options.screenHeight,
        {0, 0, static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight)});

    engine::AssetStore::SetRoot(options.assetRoot.empty() ? std::filesystem::path(VT_DEFAULT_ASSET_ROOT)
                                                          : options.assetRoot);
    if (!std::filesystem::is_directory(engine::AssetStore::Root())) {
        engine::Log::Error("The asset root '" + engine::AssetStore::Root().string() + "' is not a folder");
    }

    engine::PrefsStore store(options.dataDir);
    engine::Prefs::Use(&store);

    content::RegisterTemplates();
    content::RegisterScenes(world);
    world.LoadScene(content::kFirstScene);

    std::unique_ptr<engine::Backend> backend = std::make_unique<engine::HeadlessBackend>(std::move(script));
    int code = backend->Run(world, stopRequested);

    engine::Prefs::Use(nullptr);
    engine::Trace::SetOutput(nullptr);
    return code;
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
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    return Run(options);
}
