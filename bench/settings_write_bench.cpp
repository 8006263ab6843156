// The cost of one settings write end to end, as a toggle of the settings dialog makes it:
// GameSettingMgr::_Flash(value) → DataAPIController → path resolution and store into the data tree,
// the change listeners of "appSetting" and "appSetting/flash", the whole tree as JSON, and the
// durable preferences store (write, sync, rename, sync the folder) in a temporary folder. The same
// write on a memory-only store shows the part that is ours rather than the disk's.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/scratch_folder.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "game/data/data_api_controller.hpp"
#include "game/data/data_path.hpp"
#include "game/data/data_trigger.hpp"
#include "game/data/game_setting_mgr.hpp"

namespace {

namespace fs = std::filesystem;

using bench::ScratchFolder;
constexpr const char* kScratchPrefix = "vt_settings_bench";

// A loaded settings API on `store`, with a player's unlocked weapons, a filled histogram and the
// two listeners the write reaches.
void RunWrites(benchmark::State& state, engine::PrefsStore& store) {
    auto storeInUse = engine::Prefs::Use(&store);
    {
        engine::World world;
        auto& api = world.CreateObject("DataAPIController").AddComponent<Varnexa::DataAPIController>();
        api.OnInit(nullptr);
        std::vector<std::string> unlocked;
        for (int i = 0; i < 12; ++i) unlocked.push_back(std::to_string(i) + "_Weapon " + std::to_string(i));
        api.GunNameActive(unlocked);
        Varnexa::TimePlayHistogram histogram;
        for (int hour = 0; hour < 24; ++hour) histogram.Add(hour, 3 * hour + 1);
        api.TimePlay(histogram);
        int heard = 0;
        Varnexa::DataTrigger::RegisterValueChange(Varnexa::DataPath::AppSetting,
                                                  [&](const std::any&) { ++heard; });
        Varnexa::DataTrigger::RegisterValueChange(Varnexa::DataPath::Flash,
                                                  [&](const std::any&) { ++heard; });

        bool value = false;
        for (auto _ : state) {
            Varnexa::GameSettingMgr::_Flash(value);  // a changed value every time, so every write saves
            value = !value;
        }
        if (heard != 2 * static_cast<int>(state.iterations()))
            state.SkipWithError("listeners were not called");
        if (store.Dirty()) state.SkipWithError("a durable write failed");
        state.counters["document_bytes"] = static_cast<double>(api.Model()->Document().size());
    }
}

void BM_SettingsWriteDurable(benchmark::State& state) {
    ScratchFolder folder(kScratchPrefix);
    if (folder.path().empty()) {
        state.SkipWithError("cannot make a scratch folder");
        return;
    }
    engine::PrefsStore store(folder.path());
    RunWrites(state, store);
    state.SetLabel(folder.path().parent_path().string());
}
BENCHMARK(BM_SettingsWriteDurable)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SettingsWriteInMemory(benchmark::State& state) {
    engine::PrefsStore store = engine::PrefsStore::MemoryOnly();
    RunWrites(state, store);
}
BENCHMARK(BM_SettingsWriteInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
