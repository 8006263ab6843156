// Data assets: any bytes as the stored weapon table, loaded as the game loads it. A bad file is
// one error naming it, never a crash; a table that loads writes back as the same table.
#include "engine/assets/asset_store.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/tables/config_mini_game.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::path root =
        fuzz::AssetRootWith("data-asset", "Config/ConfigMiniGame.json",
                            std::string_view(reinterpret_cast<const char*>(data), size));
    engine::LogCapture capture;
    auto table = engine::AssetStore::LoadData<Varnexa::ConfigMiniGame>("Config/ConfigMiniGame");
    if (!table) {
        FUZZ_CHECK(capture.Count(engine::LogLevel::Error) == 1);
        return 0;
    }
    std::string stored = engine::DataAssetJson(*table).dump();
    fuzz::WriteFile(root / "Config" / "Again.json", stored);
    auto again = engine::AssetStore::LoadData<Varnexa::ConfigMiniGame>("Config/Again");
    FUZZ_CHECK(again != nullptr);
    FUZZ_CHECK(engine::DataAssetJson(*again).dump() == stored);
    return 0;
}
