/*
 * Runs the asset store against a temporary directory, covering path handling, text reads, JSON
 * data assets and picture references. The fixture creates the directory and makes it the store's
 * root before each test; tests then write files below it and ask for them by relative path. Sample
 * and Other are small data types whose Fields lists tell the loader which JSON members to fill.
 * Failures are mostly observed through a LogCapture, which is created before the calls whose
 * messages it checks.
 */
#include "engine/assets/asset_store.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>

#include "engine/assets/asset_refs.hpp"
#include "engine/core/world.hpp"

namespace {

namespace fs = std::filesystem;

// Fields pairs JSON names with members, and its order is the order in which DataAssetJson writes
// them. The defaults are distinct values, so a test can tell an absent member from one that was
// loaded.
struct Sample {
    int32_t level = 1;
    std::string name = "none";
    engine::PictureRef icon;
    int enabled = 0;  // counts OnEnable calls; not a stored field
    void OnEnable() { ++enabled; }
    static constexpr auto Fields() {
        return std::tuple{engine::Field("level", &Sample::level), engine::Field("name", &Sample::name),
                          engine::Field("icon", &Sample::icon)};
    }
};

// It shares the level field with Sample, so a Sample file would fit it by content and has to be
// refused on its stored type.
struct Other {
    int32_t level = 0;
    static constexpr auto Fields() { return std::tuple{engine::Field("level", &Other::level)}; }
};

// A fresh asset root per test, the root of the test's own run, removed afterwards.
class AssetStoreTest : public ::testing::Test {
protected:
    // As a fixture member the world is built before SetUp runs, so it is there when the root is
    // set.
    engine::World run;
    fs::path root;

    void SetUp() override {
        // The process id and test name keep tests that run at the same time in separate
        // directories.
        root = fs::temp_directory_path() / ("vt_assets_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a crashed run with the same process id may have left, so that missing-file
        // tests start from an empty root.
        fs::remove_all(root);
        fs::create_directories(root / "Config");
        engine::AssetStore::SetRoot(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // Parent directories are made first because a stream does not create them. The temporary
    // stream closes at the end of its statement, so the text is on disk before the test reads it.
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << text;
    }
};

TEST_F(AssetStoreTest, NormalizesSeparatorsLeadingSeparatorAndDots) {
    struct Case {
        const char* path;
        const char* normal;
    };
    // Stepping up is allowed as long as the path stays within the root: Config/.. lands on the
    // root itself and becomes the empty path. A leading separator means the asset root, not the
    // file system's.
    const Case cases[] = {
        {"Config/ConfigMiniGame", "Config/ConfigMiniGame"},
        {"Config\\ConfigMiniGame", "Config/ConfigMiniGame"},
        {"View\\Sub/Name", "View/Sub/Name"},
        {"/Config/ConfigMiniGame", "Config/ConfigMiniGame"},
        {"\\Config", "Config"},
        {"/", ""},
        {"", ""},
        {"Config//./x", "Config/x"},
        {"Config/../View/a", "View/a"},
        {"Config/..", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(engine::AssetStore::Normalize(c.path), c.normal);
    }
    // Path equality compares element by element, so a trailing separator after the root would fail
    // this.
    EXPECT_EQ(engine::AssetStore::Resolve("/"), root);
    EXPECT_EQ(engine::AssetStore::Resolve("\\Config\\a.json"), root / "Config/a.json");
}

TEST_F(AssetStoreTest, RefusesPathsLeavingTheRootNamingThem) {
    // Config/../../x goes down one level and up two, so it leaves the root even though it starts
    // inside it.
    for (const char* path : {"..", "../secret", "Config/../../x", "\\..\\x", "a/../../b"}) {
        SCOPED_TRACE(path);
        try {
            engine::AssetStore::Resolve(path);
            // Reached when Resolve returns without throwing. It records the failure and lets the
            // remaining paths run.
            ADD_FAILURE() << "accepted";
        } catch (const engine::AssetPathError& error) {
            // The message has to hold the path as the caller wrote it, backslashes included, not
            // its normalized form.
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
        // Resolve throws for these paths, while Exists and ReadText return false or no value and
        // the refusal goes to the log.
        engine::LogCapture log;
        EXPECT_FALSE(engine::AssetStore::Exists(path));
        EXPECT_FALSE(engine::AssetStore::ReadText(path).has_value());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, path));
    }
}

TEST_F(AssetStoreTest, ReadsTextAndReportsMissingFiles) {
    Write("Config/a.txt", "line\n");
    EXPECT_TRUE(engine::AssetStore::Exists("Config\\a.txt"));
    // A directory counts as existing too.
    EXPECT_TRUE(engine::AssetStore::Exists("/Config"));
    EXPECT_EQ(engine::AssetStore::ReadText("/Config/a.txt"), "line\n");

    engine::LogCapture log;
    EXPECT_FALSE(engine::AssetStore::Exists("Config/b.txt"));
    EXPECT_FALSE(engine::AssetStore::ReadText("Config/b.txt").has_value());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Config/b.txt"));
}

TEST_F(AssetStoreTest, LoadsDataAssetsByTypeAndEnablesThem) {
    // The file has a member that Sample does not list, which is ignored, and lacks name. The load
    // below leaves out the .json extension.
    Write("Config/Sample.json", R"({"$type":"Sample","level":4,"icon":"Sprites/x.svg","extra":true})");
    auto loaded = engine::AssetStore::LoadData<Sample>("Config/Sample");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->level, 4);
    EXPECT_EQ(loaded->name, "none");  // absent member: default kept
    EXPECT_EQ(loaded->icon.Path(), "Sprites/x.svg");
    // OnEnable has run exactly once on the loaded object.
    EXPECT_EQ(loaded->enabled, 1);

    Sample saved;
    saved.level = 9;
    // The type name comes first, then the fields in their listed order. An unset picture is
    // written as an empty string, and enabled is absent because Fields does not list it.
    EXPECT_EQ(engine::DataAssetJson(saved).dump(), R"({"$type":"Sample","level":9,"name":"none","icon":""})");
}

TEST_F(AssetStoreTest, DataAssetProblemsAreLoggedNamingPathAndProblem) {
    Write("Config/Broken.json", "{\"level\": ");
    Write("Config/Wrong.json", R"({"$type":"Sample","level":1})");
    Write("Config/BadField.json", R"({"level":"high"})");
    Write("Config/List.json", "[1,2]");
    struct Case {
        const char* path;
        const char* problem;
    };
    // Each row fails at a different stage. Wrong holds a valid level, so its type alone refuses
    // it; BadField has no $type and still gets as far as its field; List is valid JSON of the
    // wrong shape.
    const Case cases[] = {
        {"Config/Missing", "not found"},
        {"Config/Broken", "not valid JSON"},
        {"Config/Wrong", "not a Other"},
        {"Config/BadField", "level"},
        {"Config/List", "does not hold an object"},
        {"../Config/Wrong", "leaves the asset root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::LogCapture log;
        EXPECT_EQ(engine::AssetStore::LoadData<Other>(c.path), nullptr);
        // One problem gives one error line, not a chain of them. Being fatal, this check also
        // guarantees that the first log line exists when it is printed below.
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.path));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.problem)) << log.Lines()[0].text;
    }
}

TEST_F(AssetStoreTest, PictureReferencesCheckTheirFile) {
    Write("Sprites/a.svg", "<svg/>");
    EXPECT_TRUE(engine::PictureRef("Sprites/a.svg").Exists());
    EXPECT_FALSE(engine::PictureRef("Sprites/b.svg").Exists());
    // A default reference names no picture, so it reports that no file exists as well as being
    // none.
    EXPECT_FALSE(engine::PictureRef().Exists());
    EXPECT_TRUE(engine::PictureRef().IsNone());
}

}  // namespace
