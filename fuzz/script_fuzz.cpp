// The headless script language: parsing any text, then running what parses against a small
// world for a bounded number of frames. A bad line must be a ScriptError, never a crash, a hang
// or undefined behaviour.
#include "engine/backends/headless/script.hpp"

#include <string_view>

#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

constexpr int kMaxFrames = 600;
constexpr double kFrame = 1.0 / 60;

void BuildWorld(engine::World& world) {
    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    for (const char* name : {"Button", "Button", "List"}) {
        engine::GameObject& child = world.CreateObject(name, &canvas);
        child.AddComponent<engine::RectTransform>().SetSizeDelta({100, 50});
    }
    world.CreateObject("GameMgr");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Scratch();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<engine::Script> script;
    try {
        script = engine::Script::Parse(text, "fuzz.script");
    } catch (const engine::ScriptError&) {
        return 0;
    }
    engine::World world;
    BuildWorld(world);
    engine::ScriptRunner runner(world, std::move(*script));
    try {
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            engine::Input::BeginFrame();
            if (!runner.BeforeFrame()) break;
            world.Step(kFrame);
        }
    } catch (const engine::ScriptError&) {
    }
    world.Quit();
    return 0;
}
