#pragma once
// The house's layering, checked on the source text: which folder may include which. Arrows point
// down, app → content → game → sdk → engine, and the backends (engine/backends/) sit on the engine
// beside the rest; SDL is included under engine/backends only. Inside game/ the folders are ranked
// too (kGameOrder in layer_rules.cpp: core, screen, data, tables, analytics, sound, ads,
// notifications, gameplay, dialog, view, flow) and a folder includes only those at or below it. Tests,
// benchmarks and tools see everything and are not checked.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Varnexa::Tools {

// Where a file sits, lowest first. Other: tests, benchmarks, tools, system and library headers.
enum class Layer { Engine, Backend, Sdk, Game, Content, App, Other };

// The layer of a repository path such as "engine/core/world.hpp" or "engine/backends/sdl/x.cpp".
Layer LayerOfPath(std::string_view path);
const char* ToString(Layer layer);
// The rank of a game/ file's folder in game/'s order, lowest (core) 0; -1 when the path is not
// under a ranked folder of game/.
int GameRank(std::string_view path);

// One #include (or #include_next, #import) directive of a source file.
struct Include {
    std::string target;  // as written between the quotes or angle brackets; empty: not known
    bool angled = false;
    int line = 0;       // 1-based, where the directive starts
    std::string macro;  // the macro it includes through, if any (target: what it names, when
                        // the file defines it as a header name above the directive)
};
// The include directives of a source text, in order, read as the preprocessor reads them:
// comments are blanks (so "/* x */ #include" is a directive and "// #include" is none), literals
// hide nothing, backslash-newline joins lines.
std::vector<Include> IncludesOf(std::string_view text);

// Why a file at repository path `from` may not include `target` (a repository path, or an outside
// header when it names no folder of the house); empty when it may. `angled` marks <...>.
std::string Violation(std::string_view from, std::string_view target, bool angled);

struct Finding {
    std::string file;  // repository path
    int line = 0;
    std::string message;
};
// Every forbidden include under the house's folders of the tree at `root`, and every content file
// named like a game file (content/views/play_view.cpp beside game/view/play_view.hpp reads as one
// class in two rooms), and every include through a macro the check cannot follow. A quoted
// include is read from the repository root, or next to its file when it is found there.
std::vector<Finding> CheckTree(const std::filesystem::path& root);

}  // namespace Varnexa::Tools
