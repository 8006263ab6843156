// The weapon table tool: any table text (and, after a 0x00 0xff separator, any references file)
// is imported or refused with a ToolError naming the problem; a table it builds loads in the game.
#include <fstream>

#include "content/content.hpp"
#include "engine/assets/asset_store.hpp"
#include "engine/core/world.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/tables/config_mini_game.hpp"
#include "tools/table_import/table_import.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Scratch();
    content::RegisterTemplates();  // template references are checked against the registry
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto [text, refs] = fuzz::SplitAt(input, std::string_view("\0\xff", 2));
    std::filesystem::path folder = fuzz::FreshFolder("table");
    fuzz::WriteFile(folder / "table.tsv", text);
    Varnexa::Tools::TableImportRequest request;
    request.table = "ConfigMiniGame";
    request.text = folder / "table.tsv";
    if (!refs.empty()) {
        fuzz::WriteFile(folder / "refs.json", refs);
        request.refs = folder / "refs.json";
    }
    request.out = folder / "out" / "Config" / "ConfigMiniGame.json";
    request.assetRoot = VT_SOURCE_DIR "/assets";  // the real pictures, read only

    engine::LogCapture quiet;
    nlohmann::ordered_json asset;
    std::vector<std::string> warnings;
    try {
        asset = Varnexa::Tools::BuildTableAsset(request, warnings);
    } catch (const Varnexa::Tools::ToolError&) {
        return 0;
    }
    fuzz::WriteFile(request.out, asset.dump());
    std::unique_ptr<Varnexa::ConfigMiniGame> table;
    {
        engine::World run(engine::RunSetup().WithAssetRoot(folder / "out"));
        table = engine::AssetStore::LoadData<Varnexa::ConfigMiniGame>("Config/ConfigMiniGame");
    }
    FUZZ_CHECK(table != nullptr);
    return 0;
}
