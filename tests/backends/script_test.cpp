// Script files and lines are checked before anything runs: a number out of its range or a file
// that is not a plain script is bad input naming the file and line.
#include "engine/backends/headless/script.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace engine {
namespace {

std::string ParseError(const std::string& text) {
    try {
        Script::Parse(text, "s.script");
    } catch (const ScriptError& e) {
        return e.what();
    }
    return "";
}

TEST(ScriptNumbers, OutOfRangeNumbersAreBadLines) {
    struct Case {
        const char* line;
        const char* message;  // empty: the line is accepted
    };
    const Case cases[] = {
        {"wait 86400", ""},
        {"wait 86400.01", "seconds '86400.01' is outside 0 to 86400"},
        {"wait 4e7", "seconds '4e7' is outside"},
        {"wait 1e308", "seconds '1e308' is outside"},
        {"wait 1e400", "seconds '1e400' is not a number"},
        {"wait -0.5", "seconds '-0.5' is outside"},
        {"frames 5184000", ""},
        {"frames 5184001", "frame count '5184001' is outside 0 to 5.184e+06"},
        {"frames 2147483648", "frame count '2147483648' is outside"},
        {"frames 2.5", "whole number"},
        {"timescale 100", ""},
        {"timescale 1e39", "time scale '1e39' is outside 0 to 100"},
        {"timescale -1", "outside"},
        {"accel 0 -1 100", ""},
        {"accel 0 1e39 0", "acceleration '1e39' is outside -100 to 100"},
        {"tap 1e39,5", ""},  // a target is checked when it runs
        {"drag 1,1 2,2 60", ""},
        {"drag 1,1 2,2 61", "drag seconds '61' is outside 0 to 60"},
        {"drag 1,1 2,2", "'drag' takes 3 arguments, got 2"},
    };
    for (const Case& c : cases) {
        std::string error = ParseError(std::string("frames 1\n") + c.line + "\n");
        if (*c.message == 0) {
            EXPECT_EQ(error, "") << c.line;
        } else {
            EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " gave: " << error;
            EXPECT_EQ(error.rfind("s.script:2: ", 0), 0u) << error;
        }
    }
}

// Whoever reports a bad script reads where it is wrong apart from the text, as from any bad input.
TEST(ScriptNumbers, ABadLineIsInputErrorCarryingItsFileAndLine) {
    try {
        Script::Parse("frames 1\n\nbogus 3\n", "s.script");
        FAIL() << "an unknown command was taken";
    } catch (const InputError& e) {
        EXPECT_EQ(e.file(), "s.script");
        EXPECT_EQ(e.line(), 3);
        EXPECT_STREQ(e.what(), "s.script:3: unknown command 'bogus'");
    }
}

class ScriptFile : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("vt-script-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    static std::string LoadError(const std::filesystem::path& file) {
        try {
            Script::Load(file);
        } catch (const ScriptError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(ScriptFile, OnlyARegularFileWithinTheLimitIsRead) {
    std::ofstream(dir / "ok.script") << "wait 1\nquit\n";
    EXPECT_EQ(Script::Load(dir / "ok.script").lines().size(), 2u);

    std::ofstream(dir / "big.script") << std::string(Script::kMaxScriptBytes + 1, '\n');
    std::ofstream(dir / "limit.script") << std::string(Script::kMaxScriptBytes, '\n');
    EXPECT_EQ(LoadError(dir / "limit.script"), "");
    struct Case {
        std::filesystem::path file;
        std::string message;
    };
    const Case cases[] = {
        {dir, dir.string() + ": cannot read the script: not a regular file"},
        {"/dev/zero", "/dev/zero: cannot read the script: not a regular file"},
        {dir / "none.script", (dir / "none.script").string() + ": cannot read the script"},
        {dir / "big.script", (dir / "big.script").string() + ": the script is larger than 1048576 bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadError(c.file), c.message);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// An object path names the object a player's tap would reach; the whole table runs over one small
// hierarchy with namesakes at several levels, a hidden branch and two roots of one name.
TEST(ScriptPaths, APathFindsTheObjectItNames) {
    World world;
    GameObject& canvas = world.CreateObject("Canvas");
    GameObject& list = world.CreateObject("List", &canvas);
    GameObject& item1 = world.CreateObject("Item", &list);
    GameObject& item2 = world.CreateObject("Item", &list);
    GameObject& label1 = world.CreateObject("Label", &item1);
    GameObject& label2 = world.CreateObject("Label", &item2);
    GameObject& hidden = world.CreateObject("Hidden", &canvas);
    GameObject& hiddenLabel = world.CreateObject("Label", &hidden);
    hidden.SetActive(false);
    GameObject& second = world.CreateObject("Canvas");
    GameObject& secondButton = world.CreateObject("Button", &second);

    struct Case {
        const char* path;
        GameObject* expected;
    } cases[] = {
        {"/Canvas", &canvas},
        {"/Canvas#2", &second},
        {"/Canvas#2/Button", &secondButton},
        {"/Canvas/Button", nullptr},
        {"/Canvas/List/Item#2/Label", &label2},
        {"/Canvas/List/Item#3", nullptr},
        {"/Canvas//List/", &list},
        {"/Canvas/Hidden/Label", &hiddenLabel},  // a path from a root names inactive objects too
        {"//Label", &label1},
        {"//Item#2/Label", &label2},
        {"//List/Item#2", &item2},
        {"//Hidden/Label", nullptr},  // the suffix search passes over what is not active
        {"//Canvas#2", nullptr},      // a root has no namesakes among siblings to count
        {"//Button", &secondButton},
        {"//Canvas/List", &list},
        {"//Missing/Label", nullptr},
        {"/", nullptr},
        {"//", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FindByScriptPath(world, c.path), c.expected);
    }
}

}  // namespace
}  // namespace engine
