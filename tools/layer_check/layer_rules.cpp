#include "tools/layer_check/layer_rules.hpp"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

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

bool IsSource(const fs::path& file) {
    std::string ext = file.extension().string();
    return ext == ".cpp" || ext == ".hpp" || ext == ".h";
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

constexpr const char* kArrows =
    "arrows point down: app -> content -> game -> sdk -> engine; backends -> engine";

}  // namespace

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
    std::vector<Include> found;
    bool inBlockComment = false;
    int number = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (inBlockComment) {
            size_t close = line.find("*/");
            if (close == std::string_view::npos) continue;
            inBlockComment = false;
            line.remove_prefix(close + 2);
        }
        size_t open = line.find("/*");
        if (open != std::string_view::npos && line.find("*/", open + 2) == std::string_view::npos) {
            inBlockComment = true;
            line = line.substr(0, open);
        }
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string_view::npos || line[i] != '#') continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string_view::npos || line.substr(i, 7) != "include") continue;
        i = line.find_first_not_of(" \t", i + 7);
        if (i == std::string_view::npos || (line[i] != '"' && line[i] != '<')) continue;
        char close = line[i] == '"' ? '"' : '>';
        size_t last = line.find(close, i + 1);
        if (last == std::string_view::npos) continue;
        found.push_back({std::string(line.substr(i + 1, last - i - 1)), close == '>', number});
    }
    return found;
}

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
