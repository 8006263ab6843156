/*
 * Checks the rules on which folder may include which, at three levels. Violation judges a single
 * include from its two paths and returns an empty text or the reason it is forbidden. IncludesOf
 * reads the directives out of source text, with line, target and macro, skipping those in comments
 * and strings. CheckTree reports wrong includes for files on disk and also compares file names
 * between content and game; it is tried on small trees written for a test, then on the repository.
 * Single includes and ways of writing a directive sit in tables, so a new case there is a new row.
 */
#include "tools/layer_check/layer_rules.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace Varnexa::Tools;

// One include and its verdict. Direction matters: sdk/ads may include engine/core/world.hpp, while
// engine/ui including sdk/ads/ad_service.hpp is forbidden. Inside game the folders are ranked as
// well, so game/gameplay may reach game/core but not game/flow, and a folder outside that ranking
// (game/misc) or a file directly under game (game/loose.hpp) is refused as a target.
struct Arrow {
    const char* from;
    const char* target;
    bool angled;
    bool allowed;
};

// Each arrow the house allows or forbids, and the headers from outside it.
const Arrow kArrows[] = {
    {"engine/core/world.cpp", "engine/core/ref.hpp", false, true},
    {"engine/core/world.cpp", "engine/backends/sdl/sdl_backend.hpp", false, false},
    {"engine/ui/text.hpp", "sdk/ads/ad_service.hpp", false, false},
    {"engine/ui/text.hpp", "game/view/play_view.hpp", false, false},
    {"engine/trace/trace.cpp", "content/content.hpp", false, false},
    {"engine/trace/trace.cpp", "app/options.hpp", false, false},
    {"engine/core/world.cpp", "nlohmann/json.hpp", true, true},
    {"engine/core/world.cpp", "SDL2/SDL.h", true, false},
    {"engine/core/world.cpp", "SDL.h", false, false},
    {"engine/backends/sdl/sdl_backend.cpp", "SDL2/SDL.h", true, true},
    {"engine/backends/sdl_draw/picture_cache.cpp", "SDL_image.h", true, true},
    {"engine/backends/headless/screenshot_command.cpp", "engine/backends/sdl_draw/offscreen_frame.hpp", false,
     true},
    {"engine/backends/headless/headless_backend.cpp", "engine/core/world.hpp", false, true},
    {"engine/backends/headless/script.cpp", "game/flow/game_mgr.hpp", false, false},
    {"engine/backends/sdl/sdl_backend.cpp", "sdk/ads/ad_service.hpp", false, false},
    {"sdk/ads/ad_service.cpp", "engine/core/world.hpp", false, true},
    {"sdk/ads/ad_service.cpp", "sdk/analytics/analytics.hpp", false, true},
    {"sdk/ads/ad_service.cpp", "game/ads/ad_mgr.hpp", false, false},
    {"sdk/analytics/analytics.cpp", "content/content.hpp", false, false},
    {"sdk/ads/ad_service.cpp", "engine/backends/headless/script.hpp", false, false},
    {"game/ads/ad_mgr.cpp", "sdk/ads/ad_service.hpp", false, true},
    {"game/view/play_view.cpp", "engine/ui/text.hpp", false, true},
    {"game/view/play_view.cpp", "content/views/views.hpp", false, false},
    {"game/view/play_view.cpp", "app/options.hpp", false, false},
    {"game/view/play_view.cpp", "engine/backends/headless/script.hpp", false, false},
    {"game/view/play_view.hpp", "SDL2/SDL.h", true, false},
    // Inside game/, a folder includes only itself and the folders below it.
    {"game/gameplay/pending_actions.hpp", "game/core/delayed_actions.hpp", false, true},
    {"game/gameplay/weapon.cpp", "game/gameplay/fire_command/command.hpp", false, true},
    {"game/ads/ad_mgr.cpp", "game/analytics/analytics_mgr.hpp", false, true},
    {"game/flow/game_mgr.cpp", "game/view/base/view_mgr.hpp", false, true},
    {"game/view/play_view.cpp", "game/data/game_setting_mgr.hpp", false, true},
    {"game/gameplay/weapon.cpp", "game/flow/game_mgr.hpp", false, false},
    {"game/analytics/analytics_mgr.cpp", "game/ads/ad_mgr.hpp", false, false},
    {"game/core/actions.hpp", "game/data/app_data.hpp", false, false},
    {"game/view/play_view.cpp", "game/flow/back_key.hpp", false, false},
    {"game/utilities/helpers.cpp", "game/core/actions.hpp", false, false},
    {"game/core/observer.cpp", "game/misc/helpers.hpp", false, false},
    {"game/core/observer.cpp", "game/loose.hpp", false, false},
    {"content/views/views.cpp", "game/view/play_view.hpp", false, true},
    {"content/views/views.cpp", "engine/backends/sdl/sdl_backend.hpp", false, false},
    {"content/views/views.cpp", "app/options.hpp", false, false},
    {"app/main.cpp", "engine/backends/headless/headless_backend.hpp", false, true},
    {"app/main.cpp", "content/content.hpp", false, true},
    {"app/main.cpp", "SDL2/SDL.h", true, false},
    {"tests/backends/sdl_backend_test.cpp", "SDL2/SDL.h", true, true},
    {"bench/render_bench.cpp", "game/view/play_view.hpp", false, true},
};

// An allowed include gives an empty reason, so why serves as both verdict and message, and it is
// printed when the verdict differs from the table.
TEST(LayerRules, EachArrowIsAllowedOrForbiddenAsTheHouseSays) {
    for (const Arrow& arrow : kArrows) {
        SCOPED_TRACE(std::string(arrow.from) + " -> " + arrow.target);
        std::string why = Violation(arrow.from, arrow.target, arrow.angled);
        EXPECT_EQ(why.empty(), arrow.allowed) << why;
        if (!arrow.allowed) {
            EXPECT_NE(why.find(arrow.target), std::string::npos) << why;
        }
    }
}

TEST(LayerRules, IncludesAreReadWithTheirLinesAndCommentedOnesSkipped) {
    auto found = IncludesOf(
        "#include \"engine/core/ref.hpp\"\n"
        "  #  include <vector>  // a comment\n"
        "// #include \"game/commented.hpp\"\n"
        "/* #include \"game/block.hpp\"\n"
        "#include \"game/still_block.hpp\" */\n"
        "#include \"game/after.hpp\"\n"
        "#define X 1\n"
        "#include \"last.hpp\"");
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].target, "engine/core/ref.hpp");
    EXPECT_FALSE(found[0].angled);
    EXPECT_EQ(found[1].target, "vector");
    EXPECT_TRUE(found[1].angled);
    EXPECT_EQ(found[1].line, 2);
    EXPECT_EQ(found[2].target, "game/after.hpp");
    EXPECT_EQ(found[2].line, 6);
    EXPECT_EQ(found[3].target, "last.hpp");
    EXPECT_EQ(found[3].line, 8);
}

struct Directive {
    const char* name;
    const char* text;
    int count;           // directives read
    // Empty, for instance, for a macro that no line above defines or for a function-like one: the
    // include is still counted so that it can be reported.
    const char* target;  // of the last one ("" when it is not known)
    int line;            // of the last one
    // The name written after the directive when it is a macro, "" when the header is written out.
    // With WHERE defined as "game/a.hpp", the target is game/a.hpp and this is WHERE.
    const char* macro;   // of the last one
};

// Each way a directive can be written that the preprocessor reads, and text that only looks like one.
const Directive kDirectives[] = {
    {"plain", "#include \"game/a.hpp\"\n", 1, "game/a.hpp", 1, ""},
    {"after a block comment", "/* x */ #include \"game/a.hpp\"\n", 1, "game/a.hpp", 1, ""},
    {"comment between # and include", "#/**/include \"game/a.hpp\"\n", 1, "game/a.hpp", 1, ""},
    {"comment before the name", "# include /* why */ \"game/a.hpp\" // note\n", 1, "game/a.hpp", 1, ""},
    {"block comment over lines before it", "/* one\ntwo */ #include \"game/a.hpp\"\n", 1, "game/a.hpp", 2,
     ""},
    {"split by a backslash", "#include \\\n  \"game/a.hpp\"\n#include \"game/b.hpp\"\n", 2, "game/b.hpp", 3,
     ""},
    {"include_next", "#include_next <game/a.hpp>\n", 1, "game/a.hpp", 1, ""},
    {"import", "#import \"game/a.hpp\"\n", 1, "game/a.hpp", 1, ""},
    {"through a macro defined above", "#define WHERE \"game/a.hpp\"\n#include WHERE\n", 1, "game/a.hpp", 2,
     "WHERE"},
    {"through an angled macro", "#define WHERE <game/a.hpp>\n# include WHERE\n", 1, "game/a.hpp", 2, "WHERE"},
    {"through a macro defined elsewhere", "#include WHERE\n", 1, "", 1, "WHERE"},
    {"through a function-like macro", "#define WHERE(x) #x\n#include WHERE(game/a.hpp)\n", 1, "", 2, "WHERE"},
    {"after a string holding /*", "auto s = \"/*\";\n#include \"game/a.hpp\"\n", 1, "game/a.hpp", 2, ""},
    {"after a char holding a quote", "char q = '\"';\n#include \"game/a.hpp\"\n", 1, "game/a.hpp", 2, ""},
    {"after a raw string over lines", "auto s = R\"x(/*\n)\")x\";\n#include \"game/a.hpp\"\n", 1,
     "game/a.hpp", 3, ""},
    {"in a line comment", "// #include \"game/a.hpp\"\n", 0, "", 0, ""},
    {"in a line comment a backslash goes on", "// note \\\n#include \"game/a.hpp\"\n", 0, "", 0, ""},
    {"in a block comment", "/*\n#include \"game/a.hpp\"\n*/\n", 0, "", 0, ""},
    {"in a raw string", "auto s = R\"(\n#include \"game/a.hpp\"\n)\";\n", 0, "", 0, ""},
};

TEST(LayerRules, EveryWayOfWritingADirectiveIsRead) {
    for (const Directive& d : kDirectives) {
        SCOPED_TRACE(d.name);
        auto found = IncludesOf(d.text);
        ASSERT_EQ(found.size(), static_cast<size_t>(d.count));
        // Rows with count 0 have nothing more to compare, and back() on an empty vector is
        // undefined.
        if (found.empty()) continue;
        EXPECT_EQ(found.back().target, d.target);
        EXPECT_EQ(found.back().line, d.line);
        EXPECT_EQ(found.back().macro, d.macro);
    }
}

// A small tree with one wrong arrow written from the root and one written beside its file.
class LayerTree : public ::testing::Test {
protected:
    // Process id and test name keep apart tests that run at the same time in separate processes.
    // The name is available because gtest builds the fixture while its test is current.
    fs::path root =
        fs::temp_directory_path() / ("vt_layers_" + std::to_string(::getpid()) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::remove_all(root); }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
};

TEST_F(LayerTree, AWrongArrowIsFoundWithItsFileAndLine) {
    Write("engine/core/world.cpp", "#include \"engine/core/world.hpp\"\n#include <vector>\n");
    Write("engine/core/world.hpp", "#pragma once\n");
    Write("game/view/play_view.hpp", "#pragma once\n#include \"engine/core/world.hpp\"\n");
    Write("content/views/views.cpp", "#include \"game/view/play_view.hpp\"\n");
    // A clean start shows that the findings below come from the files added next.
    EXPECT_TRUE(CheckTree(root).empty());

    Write("engine/core/clock.cpp",
          "#include \"engine/core/world.hpp\"\n\n#include \"game/view/play_view.hpp\"\n");
    // Written relative to its own folder: from game/view it leads to content/views/views.hpp,
    // which game may not include.
    Write("game/view/sibling.cpp", "#include \"../../content/views/views.hpp\"\n");
    Write("content/views/views.hpp", "#pragma once\n");
    // Files under tests may include content, so this one adds no finding to the four.
    Write("tests/anything.cpp", "#include \"content/views/views.hpp\"\n");
    // An .inl file is read like a source file, and the comment before the # does not hide the
    // directive.
    Write("engine/core/world.inl", "/* inline part */ #include \"game/view/play_view.hpp\"\n");
    // No line defines AD_HEADER, so the target cannot be judged; the include is reported for that,
    // under the macro's name.
    Write("sdk/ads/ad_service.cpp", "#include AD_HEADER\n");
    auto findings = CheckTree(root);
    ASSERT_EQ(findings.size(), 4u);
    // Sorted so that the checks below do not rest on the order in which folders are walked.
    std::sort(findings.begin(), findings.end(), [](auto& a, auto& b) { return a.file < b.file; });
    EXPECT_EQ(findings[0].file, "engine/core/clock.cpp");
    EXPECT_EQ(findings[0].line, 3);
    EXPECT_NE(findings[0].message.find("engine may not include game/view/play_view.hpp"), std::string::npos)
        << findings[0].message;
    EXPECT_EQ(findings[1].file, "engine/core/world.inl");
    EXPECT_NE(findings[1].message.find("engine may not include game/view/play_view.hpp"), std::string::npos)
        << findings[1].message;
    EXPECT_EQ(findings[2].file, "game/view/sibling.cpp");
    EXPECT_NE(findings[2].message.find("content/views/views.hpp"), std::string::npos) << findings[2].message;
    EXPECT_EQ(findings[3].file, "sdk/ads/ad_service.cpp");
    EXPECT_EQ(findings[3].line, 1);
    EXPECT_NE(findings[3].message.find("through AD_HEADER"), std::string::npos) << findings[3].message;
}

// The extension is left out of the comparison: play_view.cpp clashes with play_view.hpp, while
// play_view_template.cpp does not. The include itself is allowed from content, so the one finding
// is about the name.
TEST_F(LayerTree, AContentFileNamedLikeAGameFileIsFound) {
    Write("game/view/play_view.hpp", "#pragma once\n");
    Write("content/views/play_view_template.cpp", "#include \"game/view/play_view.hpp\"\n");
    EXPECT_TRUE(CheckTree(root).empty());
    Write("content/views/play_view.cpp", "#include \"game/view/play_view.hpp\"\n");
    auto findings = CheckTree(root);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].file, "content/views/play_view.cpp");
    EXPECT_NE(findings[0].message.find("shares its name with game/view/play_view.hpp"), std::string::npos)
        << findings[0].message;
}

// The repository itself keeps every arrow pointing down (the build checks this too).
TEST(LayerRules, TheRepositoryHasNoWrongArrow) {
    auto findings = CheckTree(VT_SOURCE_DIR);
    for (const auto& f : findings) ADD_FAILURE() << f.file << ":" << f.line << ": " << f.message;
}

}  // namespace
