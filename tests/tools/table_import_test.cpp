/*
 * Runs the table import tool in-process and checks its exit code, its messages and the JSON it
 * writes. The tool joins a tab-separated table with a references file keyed by id, checks pictures
 * against an asset root and templates against those registered, and stores the records in id
 * order. SetUp lays out a good table, references, pictures and templates in a scratch folder;
 * tests overwrite the part they care about before calling Run. Exit code 0 means stored, 1 a
 * problem with the input, 2 a wrong command line.
 */
#include "tools/table_import/table_import.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>
#include <sstream>

#include "engine/core/templates.hpp"
#include "engine/core/world.hpp"

namespace {

namespace fs = std::filesystem;
using Varnexa::Tools::RunTableImport;

// A scratch folder with an asset root, the table text and references, removed afterwards; the
// templates the references name are registered in the test's own run.
class TableImportTool : public ::testing::Test {
protected:
    // Has to exist before SetUp registers templates, which belong to the current run; as a member
    // it is built by then and fresh for each test.
    engine::World run;
    fs::path dir;
    fs::path assets;
    fs::path out;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("vt_table_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        assets = dir / "assets";
        // out/Config is not created here, so the tool has to make the folders itself.
        out = dir / "out/Config/ConfigMiniGame.json";
        fs::create_directories(assets / "Sprites/Weapons");
        for (const char* picture : {"a.svg", "a_skin1.svg", "b.svg"})
            Write(assets / "Sprites/Weapons" / picture, "<svg/>");
        // The import asks whether a name is registered, so a builder that does nothing is enough.
        for (const char* name : {"Weapons/a", "Weapons/b", "Accessory/Laser"}) {
            engine::Templates::Register(name, [](engine::GameObject&) {});
        }
        // Id 5 stands before id 1, so a table stored in file order would fail the key order test.
        Write(dir / "table.tsv", "id\ttitle\tisLockWithReward\n5\tBravo\ttrue\n1\tAlpha\tfalse\n");
        // Paths come in three spellings, plain, with backslashes and with a leading slash; all
        // have to find their picture under the asset root. Record 5 gives no skin or flash.
        Write(dir / "refs.json", R"({"1": {"image": "Sprites/Weapons/a.svg", "_prefab": "Weapons/a",
                                          "skin": ["Sprites\\Weapons\\a_skin1.svg"], "flash": ["Accessory/Laser"]},
                                    "5": {"image": "/Sprites/Weapons/b.svg", "_prefab": "Weapons/b"}})");
    }
    void TearDown() override { fs::remove_all(dir); }
    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs the tool on the scratch files plus `extra` arguments.
    int Run(std::vector<std::string> extra, std::string& messages) {
        std::vector<std::string> args = {"import",
                                         "ConfigMiniGame",
                                         (dir / "table.tsv").string(),
                                         "--refs",
                                         (dir / "refs.json").string(),
                                         "--asset-root",
                                         assets.string(),
                                         "--out",
                                         out.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream err;
        int code = RunTableImport(args, err);
        messages = err.str();
        return code;
    }
};

TEST_F(TableImportTool, WritesTheStoredTableInKeyOrderWithReferences) {
    std::string messages;
    ASSERT_EQ(Run({}, messages), 0) << messages;
    EXPECT_EQ(messages, "");
    auto asset = nlohmann::json::parse(Read(out));
    EXPECT_EQ(asset["$type"], "ConfigMiniGame");
    ASSERT_EQ(asset["records"].size(), 2u);
    const auto& first = asset["records"][0];
    // Compared as JSON values: a stored "1" or "false" in quotes would not equal the number or the
    // boolean.
    EXPECT_EQ(first["id"], 1);
    EXPECT_EQ(first["title"], "Alpha");
    EXPECT_EQ(first["isLockWithReward"], false);
    EXPECT_EQ(first["image"], "Sprites/Weapons/a.svg");
    EXPECT_EQ(first["_prefab"], "Weapons/a");
    // The backslash path passed the picture check as a_skin1.svg but is stored as it was given.
    EXPECT_EQ(first["skin"], nlohmann::json::array({"Sprites\\Weapons\\a_skin1.svg"}));
    EXPECT_EQ(first["flash"], nlohmann::json::array({"Accessory/Laser"}));
    const auto& second = asset["records"][1];
    EXPECT_EQ(second["id"], 5);
    EXPECT_EQ(second["skin"], nlohmann::json::array());  // not given: none
}

// The references file is keyed by id; two weapons that share an id both get its references, so
// neither is stored without its icon and template.
TEST_F(TableImportTool, RecordsSharingAnIdAllGetItsReferences) {
    // Id 5 appears twice with different last columns, so both rows have to be kept: three records
    // from three rows.
    Write(dir / "table.tsv",
          "id\ttitle\tisLockWithReward\n5\tBravo\ttrue\n1\tAlpha\tfalse\n5\tBravo\tfalse\n");
    std::string messages;
    ASSERT_EQ(Run({}, messages), 0) << messages;
    auto records = nlohmann::json::parse(Read(out))["records"];
    ASSERT_EQ(records.size(), 3u);
    int withId5 = 0;
    for (const auto& record : records) {
        if (record["id"] != 5) continue;
        ++withId5;
        EXPECT_EQ(record["image"], "/Sprites/Weapons/b.svg") << record.dump();
        EXPECT_EQ(record["_prefab"], "Weapons/b") << record.dump();
    }
    // Without this count the loop would pass even if no record with id 5 were left.
    EXPECT_EQ(withId5, 2);
}

TEST_F(TableImportTool, FailsNamingTheProblemAndWritesNothing) {
    struct Case {
        const char* label;
        std::string table;
        std::string refs;
        std::vector<std::string> fragments;
    };
    const std::string goodTable = "id\ttitle\tisLockWithReward\n5\tBravo\ttrue\n1\tAlpha\tfalse\n";
    const Case cases[] = {
        {"letter in the id column at line 4",
         "id\ttitle\tisLockWithReward\n5\tBravo\ttrue\n1\tAlpha\tfalse\n7x\tCharlie\tfalse\n",
         "{}",
         {"table.tsv", "line 4", "column 1", "id", "not a number"}},
        {"missing picture",
         goodTable,
         R"({"1": {"image": "Sprites/Weapons/zz.svg"}})",
         {"record 1 field image", "Sprites/Weapons/zz.svg"}},
        {"missing skin picture",
         goodTable,
         R"({"5": {"skin": ["Sprites/Weapons/b.svg", "Sprites/x.svg"]}})",
         {"record 5 field skin/1", "Sprites/x.svg"}},
        {"picture outside the root",
         goodTable,
         R"({"1": {"image": "../secret.svg"}})",
         {"../secret.svg", "leaves"}},
        {"missing template",
         goodTable,
         R"({"1": {"_prefab": "Weapons/zz"}})",
         {"record 1 field _prefab", "Weapons/zz"}},
        {"unknown id", goodTable, R"({"4": {"image": "Sprites/Weapons/a.svg"}})", {"refs.json", "\"4\""}},
        {"not a reference field", goodTable, R"({"1": {"title": "Renamed"}})", {"refs.json", "title"}},
        {"wrong reference type",
         goodTable,
         R"({"1": {"skin": "Sprites/Weapons/a.svg"}})",
         {"refs.json", "skin"}},
        {"refs not JSON", goodTable, "{", {"refs.json", "not valid JSON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Write(dir / "table.tsv", c.table);
        Write(dir / "refs.json", c.refs);
        std::string messages;
        EXPECT_EQ(Run({}, messages), 1);
        for (const std::string& fragment : c.fragments) {
            EXPECT_NE(messages.find(fragment), std::string::npos) << fragment << " not in: " << messages;
        }
        // SetUp left no output file and the cases share the folder, so a file here means a failed
        // import wrote one.
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(TableImportTool, UnregisteredTemplatesPassOnlyWhenAllowed) {
    // Neither name is registered in SetUp. Both have to appear in one run's messages, so the check
    // may not stop at the first.
    Write(dir / "refs.json", R"({"1": {"_prefab": "Weapons/later", "flash": ["Accessory/Flashlight"]}})");
    std::string messages;
    EXPECT_EQ(Run({}, messages), 1);
    EXPECT_NE(messages.find("Weapons/later"), std::string::npos) << messages;
    EXPECT_NE(messages.find("Accessory/Flashlight"), std::string::npos) << messages;

    ASSERT_EQ(Run({"--allow-missing-templates"}, messages), 0) << messages;
    EXPECT_NE(messages.find("warning"), std::string::npos);
    EXPECT_NE(messages.find("Weapons/later"), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(Read(out))["records"][0]["_prefab"], "Weapons/later");
}

TEST_F(TableImportTool, RejectsWrongCommandLines) {
    // In turn: nothing at all, an unknown verb, no --out, --out without its value, and an unknown
    // option.
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"export", "ConfigMiniGame", "t.tsv", "--out", "x.json"},
        {"import", "ConfigMiniGame", "t.tsv"},
        {"import", "ConfigMiniGame", "t.tsv", "--out"},
        {"import", "ConfigMiniGame", "t.tsv", "--out", "x.json", "--bogus"},
    };
    for (const auto& line : lines) {
        std::ostringstream err;
        EXPECT_EQ(RunTableImport(line, err), 2);
        EXPECT_NE(err.str().find("usage"), std::string::npos) << err.str();
    }
    std::ostringstream err;
    // The command line is well formed but names a table the tool does not know, which gives code 1
    // and the name in the message instead of the usage text.
    EXPECT_EQ(RunTableImport({"import", "ConfigOther", "t.tsv", "--out", out.string()}, err), 1);
    EXPECT_NE(err.str().find("ConfigOther"), std::string::npos);
}

TEST_F(TableImportTool, CommittedRosterAndReferencesImport) {
    // Reads the repository's own assets but writes to the scratch folder, so the source tree is
    // not changed.
    const fs::path source = fs::path(VT_SOURCE_DIR) / "assets";
    // SetUp registers three templates and no more, so --allow-missing-templates is needed for the
    // other names the references may use.
    std::vector<std::string> args = {"import",
                                     "ConfigMiniGame",
                                     (source / "Config/ConfigMiniGame.tsv").string(),
                                     "--refs",
                                     (source / "Config/ConfigMiniGame.refs.json").string(),
                                     "--asset-root",
                                     source.string(),
                                     "--out",
                                     out.string(),
                                     "--allow-missing-templates"};
    std::ostringstream err;
    ASSERT_EQ(RunTableImport(args, err), 0) << err.str();
    auto records = nlohmann::json::parse(Read(out))["records"];
    // A lower bound, so the table can grow without a change here.
    ASSERT_GE(records.size(), 14u);
    for (const auto& record : records) {
        SCOPED_TRACE(record.dump());
        EXPECT_NE(record["image"], "");  // every weapon has its picture and template
        EXPECT_NE(record["_prefab"], "");
    }
}

}  // namespace
