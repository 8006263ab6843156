#include "engine/backends/headless/headless_backend.hpp"

#include <chrono>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"

namespace engine {

HeadlessBackend::HeadlessBackend(std::optional<Script> script) : script_(std::move(script)) {}

int HeadlessBackend::Run(World& world, const std::atomic<bool>& stop) {
    std::optional<ScriptRunner> runner;
    if (script_) runner.emplace(world, std::move(*script_));
    int code = 0;
    auto pace = std::chrono::steady_clock::now();
    while (!stop.load() && !world.quitRequested()) {
        Input::BeginFrame();
        if (runner) {
            bool more;
            try {
                more = runner->BeforeFrame();
            } catch (const ScriptError& e) {
                Log::Error(e.what());  // said once on the error output, and traced
                code = 2;
                break;
            }
            if (!more) break;
        } else {
            // No script: keep real pace so an idle headless app does not spin a core.
            pace += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(pace);
        }
        world.Step(kFrameSeconds);
    }
    world.Quit();
    return code;
}

}  // namespace engine
