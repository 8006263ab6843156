/*
 * Checks the weapon table along both ways it is filled: imported from tab-separated text, which
 * carries no asset references, and loaded from a stored JSON asset, which does. Either way the
 * records can then be looked up by id. A further test fixes the text of the key made from a
 * record's id and title.
 */
#include "game/tables/config_mini_game.hpp"

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>
#include <fstream>
#include <sstream>

#include "engine/assets/asset_store.hpp"
#include "engine/core/world.hpp"

namespace {

using Varnexa::ConfigMiniGame;
using Varnexa::ConfigMiniGameRecord;

// Returns the whole file with its line ends untouched, as it is opened in binary mode. A file that
// cannot be opened gives an empty string, which the caller has to check.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ConfigMiniGame, ImportsTheCommittedRosterSortedById) {
    std::string text = ReadFile(std::filesystem::path(VT_SOURCE_DIR) / "assets/Config/ConfigMiniGame.tsv");
    ASSERT_FALSE(text.empty());
    ConfigMiniGame table;
    table.ImportData(text);
    // A lower bound, like the one on locked weapons below, so the roster can grow without a change
    // here.
    ASSERT_GE(table.GetLenghtRecord(), 14);
    const auto& records = table.GetAllRecord();
    int locked = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (i > 0) {
            // Strictly less, so a repeated id fails as well as a wrong order.
            EXPECT_LT(records[i - 1].Id(), records[i].Id());
        }
        EXPECT_FALSE(records[i].Title().empty());
        EXPECT_TRUE(records[i].Image().IsNone());  // references come from the tool, not the text
        locked += records[i].IsLockWithReward() ? 1 : 0;
    }
    EXPECT_GE(locked, 4);
    const ConfigMiniGameRecord* twelve = table.GetRecordByKeySearch(12);
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(twelve->Id(), 12);
    // The roster has a gap at id 4, and a lookup there must give null, not a neighbour.
    EXPECT_EQ(table.GetRecordByKeySearch(4), nullptr);
}

TEST(ConfigMiniGame, LockKeyIsDecimalIdUnderscoreTitle) {
    struct Case {
        int32_t id;
        const char* title;
        const char* key;
    };
    const Case cases[] = {
        {12, "Rifle", "12_Rifle"},
        {-3, "Neg", "-3_Neg"},
        {0, "Zero", "0_Zero"},
        {7, "", "7_"},
        {1000000, "Big One", "1000000_Big One"},
    };
    for (const Case& c : cases) {
        // Made from JSON with just the two fields that the key uses.
        auto record =
            engine::FromJson<ConfigMiniGameRecord>(nlohmann::json{{"id", c.id}, {"title", c.title}});
        EXPECT_EQ(Varnexa::LockKey(record), c.key);
    }
}

TEST(ConfigMiniGame, StoredTableLoadsWithItsKeyAndReferences) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    fs::path root = fs::temp_directory_path() / ("vt_config_" + std::to_string(::getpid()));
    fs::create_directories(root / "Config");
    {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the load.
        std::ofstream(root / "Config/ConfigMiniGame.json")
            << R"({"$type":"ConfigMiniGame","records":[)"
            << R"({"id":1,"title":"A","isLockWithReward":false,"image":"Sprites/a.svg","_prefab":"Weapons/a",)"
            << R"("skin":["Sprites/a_skin1.svg"],"flash":["Accessory/Laser"]},)"
            << R"({"id":5,"title":"B","isLockWithReward":true,"image":"","_prefab":"","skin":[],"flash":[]}]})";
    }
    std::unique_ptr<ConfigMiniGame> table;
    {
        // The world gives the asset store its root. Both it and the files are gone before the
        // checks, so the table has to hold its own data.
        engine::World run(engine::RunSetup().WithAssetRoot(root));
        table = engine::AssetStore::LoadData<ConfigMiniGame>("Config/ConfigMiniGame");
    }
    fs::remove_all(root);

    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetLenghtRecord(), 2);
    const ConfigMiniGameRecord* first = table->GetRecordByKeySearch(1);  // the load built the key
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Image().Path(), "Sprites/a.svg");
    EXPECT_EQ(first->Prefab().Path(), "Weapons/a");
    ASSERT_EQ(first->Skin().size(), 1u);
    EXPECT_EQ(first->Skin()[0].Path(), "Sprites/a_skin1.svg");
    ASSERT_EQ(first->Flash().size(), 1u);
    EXPECT_EQ(first->Flash()[0].Path(), "Accessory/Laser");
    const ConfigMiniGameRecord* second = table->GetRecordByKeySearch(5);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsLockWithReward());
    EXPECT_TRUE(second->Prefab().IsNone());
}

}  // namespace
