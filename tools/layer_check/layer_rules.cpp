#include "tools/layer_check/layer_rules.hpp"

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>

namespace Varnexa::Tools {

namespace {

namespace fs = std::filesystem;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// SDL and its libraries: <SDL2/SDL.h>, <SDL.h>, <SDL_image.h>, ...
bool IsSdl(std::string_view target) {
    return StartsWith(target, "SDL2/") || StartsWith(target, "SDL.h") || StartsWith(target, "SDL_");
}

// What a layer may include besides itself.
bool MayInclude(Layer from, Layer to) {
    if (to == Layer::Other) return true;
    switch (from) {
        case Layer::Engine:
            return to == Layer::Engine;
        case Layer::Backend:
            return to == Layer::Engine || to == Layer::Backend;
        case Layer::Sdk:
        case Layer::Game:
        case Layer::Content:
            // Strictly downward, and never into a backend.
            return to != Layer::Backend && static_cast<int>(to) <= static_cast<int>(from);
        default:
            return true;
    }
}

// Every file a translation unit can be made of or include: sources, headers and inline parts.
bool IsSource(const fs::path& file) {
    std::string ext = file.extension().string();
    for (const char* source : {".cpp", ".cc", ".cxx", ".hpp", ".hh", ".hxx", ".h", ".inl", ".ipp", ".tpp"})
        if (ext == source) return true;
    return false;
}

// Each source file under `root`/`folder` by its repository path.
std::vector<std::string> SourcesUnder(const fs::path& root, const char* folder,
                                      std::vector<Finding>& findings) {
    std::vector<std::string> paths;
    std::error_code error;
    if (!fs::is_directory(root / folder, error)) return paths;
    for (auto it = fs::recursive_directory_iterator(root / folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file() && IsSource(it->path()))
            paths.push_back(fs::relative(it->path(), root).generic_string());
    }
    if (error) findings.push_back({folder, 0, "cannot be listed: " + error.message()});
    return paths;
}

// Content files that share a name (the file name without its extension) with a game file.
void SharedNames(const fs::path& root, std::vector<Finding>& findings) {
    std::map<std::string, std::string> game;
    for (const std::string& path : SourcesUnder(root, "game", findings))
        game.emplace(fs::path(path).stem().string(), path);
    for (const std::string& path : SourcesUnder(root, "content", findings)) {
        auto same = game.find(fs::path(path).stem().string());
        if (same == game.end()) continue;
        findings.push_back({path, 0,
                            "shares its name with " + same->second +
                                "; a content file is named for what it builds (" + same->first +
                                "_template.cpp)"});
    }
}

// Whether an R" ending `before` opens a raw string: R is a word of its own or after u8, u, U or L.
bool RawStringPrefix(std::string_view before) {
    size_t start = before.size();
    while (start > 0 &&
           (std::isalnum(static_cast<unsigned char>(before[start - 1])) || before[start - 1] == '_'))
        --start;
    std::string_view prefix = before.substr(start);
    return prefix.empty() || prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L";
}

// game/'s folders, lowest first: the shared vocabulary, then the subsystems, then the flow that
// ties them together. A folder includes only itself and the folders before it; code low down that
// needs something higher up is handed it (a callback, or an interface lower down such as
// core/delayed_actions, which the start-up flow's GameMgr implements).
// clang-format off
constexpr std::string_view kGameOrder[] = {
    "core",           // actions, event names, singletons, observer, pool, delayed actions
    "screen",         // safe area, camera framing, the UI layer, screen templates
    "data",           // the stored data tree and the settings facade
    "tables",         // the weapon and mini-game tables
    "analytics",      // the analytics services and what they report
    "sound",          // sound and vibration
    "ads",            // the ad networks, the banner's room
    "notifications",  // the daily reminder
    "gameplay",       // weapons, fire commands, effects
    "dialog",         // the dialogs and their manager
    "view",           // the screens and their manager
    "flow",           // start-up (GameMgr), loading, the back key, quitting
};
// clang-format on

// The folder right under game/ of a repository path ("game/ads/ad_mgr.cpp" -> "ads"); empty for
// a file directly in game/.
std::string_view GameFolder(std::string_view path) {
    path.remove_prefix(std::string_view("game/").size());
    size_t slash = path.find('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string GameOrderText() {
    std::string text = "game/ folders read bottom to top:";
    for (std::string_view folder : kGameOrder) (text += ' ') += folder;
    return text;
}

constexpr const char* kArrows =
    "arrows point down: app -> content -> game -> sdk -> engine; backends -> engine";

}  // namespace

int GameRank(std::string_view path) {
    while (StartsWith(path, "./")) path.remove_prefix(2);
    if (!StartsWith(path, "game/")) return -1;
    std::string_view folder = GameFolder(path);
    for (size_t i = 0; i < std::size(kGameOrder); ++i)
        if (kGameOrder[i] == folder) return static_cast<int>(i);
    return -1;
}

Layer LayerOfPath(std::string_view path) {
    while (StartsWith(path, "./")) path.remove_prefix(2);
    if (StartsWith(path, "engine/backends/")) return Layer::Backend;
    if (StartsWith(path, "engine/")) return Layer::Engine;
    if (StartsWith(path, "sdk/")) return Layer::Sdk;
    if (StartsWith(path, "game/")) return Layer::Game;
    if (StartsWith(path, "content/")) return Layer::Content;
    if (StartsWith(path, "app/")) return Layer::App;
    return Layer::Other;
}

const char* ToString(Layer layer) {
    switch (layer) {
        case Layer::Engine:
            return "engine";
        case Layer::Backend:
            return "a backend";
        case Layer::Sdk:
            return "sdk";
        case Layer::Game:
            return "game";
        case Layer::Content:
            return "content";
        case Layer::App:
            return "app";
        case Layer::Other:
            break;
    }
    return "other";
}

std::vector<Include> IncludesOf(std::string_view text) {
    // The text as the preprocessor reads its directives: comments become one space (a block
    // comment keeps its line breaks, so line numbers stay), literals are passed over whole so a
    // "/*" inside one opens nothing, and a backslash at a line's end joins the next line to it.
    struct Logical {
        std::string text;
        int line = 0;
    };
    std::vector<Logical> lines(1, Logical{{}, 1});
    int number = 1;
    auto breakLine = [&] {
        ++number;
        lines.push_back({{}, number});
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\\' && (next == '\n' || (next == '\r' && i + 2 < text.size() && text[i + 2] == '\n'))) {
            i += next == '\n' ? 1 : 2;
            ++number;  // the logical line goes on; its number stays that of its first line
        } else if (c == '\n') {
            breakLine();
        } else if (c == '/' && next == '/') {
            // A line comment ends at the line's end, unless a backslash joins the next line to it.
            while (i + 1 < text.size() && text[i + 1] != '\n') {
                if (text[i + 1] == '\\' && i + 2 < text.size() && text[i + 2] == '\n') {
                    i += 2;
                    ++number;
                } else {
                    ++i;
                }
            }
            lines.back().text += ' ';
        } else if (c == '/' && next == '*') {
            size_t close = text.find("*/", i + 2);
            std::string_view body =
                text.substr(i + 2, close == std::string_view::npos ? close : close - i - 2);
            lines.back().text += ' ';
            for (char b : body)
                if (b == '\n') breakLine();
            i = close == std::string_view::npos ? text.size() : close + 1;
        } else if (c == 'R' && next == '"' && RawStringPrefix(lines.back().text)) {
            // A raw string: R"delim( ... )delim", line breaks and all.
            size_t open = text.find('(', i + 2);
            if (open == std::string_view::npos) break;
            std::string closing = std::string(")").append(text.substr(i + 2, open - i - 2)).append("\"");
            size_t close = text.find(closing, open + 1);
            std::string_view body =
                text.substr(i, close == std::string_view::npos ? close : close + closing.size() - i);
            lines.back().text += "R\"\"";
            for (char b : body)
                if (b == '\n') breakLine();
            i = close == std::string_view::npos ? text.size() : close + closing.size() - 1;
        } else if (c == '"' || c == '\'') {
            // A literal runs to its closing quote (an escaped one does not close it) or line end.
            lines.back().text += c;
            for (++i; i < text.size() && text[i] != '\n'; ++i) {
                lines.back().text += text[i];
                if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
                    lines.back().text += text[++i];
                } else if (text[i] == c) {
                    break;
                }
            }
            if (i < text.size() && text[i] == '\n') breakLine();
        } else {
            lines.back().text += c;
        }
    }

    auto skipBlanks = [](std::string_view line, size_t i) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        return i;
    };
    auto word = [](std::string_view line, size_t i) {
        size_t end = i;
        while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
            ++end;
        return line.substr(i, end - i);
    };
    // A header named between quotes or angle brackets at `i`; false when there is none.
    auto headerName = [](std::string_view line, size_t i, std::string& name, bool& angled) {
        if (i >= line.size() || (line[i] != '"' && line[i] != '<')) return false;
        char close = line[i] == '"' ? '"' : '>';
        size_t last = line.find(close, i + 1);
        if (last == std::string_view::npos) return false;
        name = std::string(line.substr(i + 1, last - i - 1));
        angled = close == '>';
        return true;
    };

    std::vector<Include> found;
    // Object-like macros of this file that name a header: #define NAME "x.hpp" or <x.hpp>.
    std::map<std::string, std::pair<std::string, bool>, std::less<>> headerMacros;
    for (const Logical& logical : lines) {
        std::string_view line = logical.text;
        size_t i = skipBlanks(line, 0);
        if (i == line.size() || line[i] != '#') continue;
        i = skipBlanks(line, i + 1);
        std::string_view directive = word(line, i);
        i = skipBlanks(line, i + directive.size());
        if (directive == "define") {
            std::string_view name = word(line, i);
            size_t after = i + name.size();
            if (name.empty() || (after < line.size() && line[after] == '(')) continue;
            std::string header;
            bool angled = false;
            if (headerName(line, skipBlanks(line, after), header, angled))
                headerMacros[std::string(name)] = {header, angled};
            continue;
        }
        if (directive != "include" && directive != "include_next" && directive != "import") continue;
        Include include;
        include.line = logical.line;
        if (!headerName(line, i, include.target, include.angled)) {
            // #include NAME: followed when NAME is defined above in this file as a header name.
            include.macro = std::string(word(line, i));
            if (include.macro.empty()) include.macro = std::string(line.substr(i));
            while (!include.macro.empty() && (include.macro.back() == ' ' || include.macro.back() == '\t'))
                include.macro.pop_back();
            if (auto known = headerMacros.find(include.macro); known != headerMacros.end()) {
                include.target = known->second.first;
                include.angled = known->second.second;
            }
        }
        found.push_back(std::move(include));
    }
    return found;
}

namespace {

// Why one game/ file may not include another: a folder above its own, or a folder of no rank.
std::string GameViolation(std::string_view from, std::string_view target) {
    int source = GameRank(from);
    int to = GameRank(target);
    for (auto [path, rank] : {std::pair{from, source}, std::pair{target, to}}) {
        if (rank < 0)
            return std::string(from) + " may not include " + std::string(target) + ": " + std::string(path) +
                   " is in no folder of game/'s order (kGameOrder, tools/layer_check/layer_rules.cpp); " +
                   GameOrderText();
    }
    if (to <= source) return {};
    return "game/" + std::string(GameFolder(from)) + " may not include " + std::string(target) + " (game/" +
           std::string(GameFolder(target)) + " is above it); " + GameOrderText();
}

}  // namespace

std::string Violation(std::string_view from, std::string_view target, bool angled) {
    Layer source = LayerOfPath(from);
    if (source == Layer::Other) return {};
    if (IsSdl(target)) {
        if (source == Layer::Backend) return {};
        return std::string(ToString(source)) + " may not include SDL (<" + std::string(target) +
               ">): SDL is included under engine/backends only";
    }
    Layer to = LayerOfPath(target);
    if (source == Layer::App || (angled && to == Layer::Other)) return {};
    if (source == Layer::Game && to == Layer::Game) return GameViolation(from, target);
    if (MayInclude(source, to)) return {};
    return std::string(ToString(source)) + " may not include " + std::string(target) + " (" + ToString(to) +
           "); " + kArrows;
}

std::vector<Finding> CheckTree(const fs::path& root) {
    std::vector<Finding> findings;
    std::error_code error;
    for (const char* folder : {"engine", "sdk", "game", "content", "app"}) {
        for (const std::string& path : SourcesUnder(root, folder, findings)) {
            fs::path file = root / path;
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                findings.push_back({path, 0, "cannot be read"});
                continue;
            }
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (const Include& include : IncludesOf(text)) {
                if (include.target.empty()) {
                    findings.push_back({path, include.line,
                                        "includes through " + include.macro +
                                            ", which the layer check cannot follow; name the header "
                                            "between quotes"});
                    continue;
                }
                std::string target = include.target;
                if (!include.angled) {
                    // "x.hpp" next to its file, or "../x.hpp": name it from the root.
                    fs::path beside = file.parent_path() / target;
                    if (!fs::exists(root / target, error) && fs::exists(beside, error))
                        target = fs::relative(fs::weakly_canonical(beside), fs::weakly_canonical(root))
                                     .generic_string();
                }
                std::string why = Violation(path, target, include.angled);
                if (!why.empty()) findings.push_back({path, include.line, why});
            }
        }
    }
    SharedNames(root, findings);
    return findings;
}

}  // namespace Varnexa::Tools
