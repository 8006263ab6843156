/*
 * Turns asset paths into file locations under one root kept in the run's state, and reads text
 * from there. Resolve runs each path through Normalize and joins the result to the current root,
 * so a later SetRoot affects every following lookup. Normalize and Resolve throw on a path that
 * leaves the root; Exists and ReadText catch that, log it and return false or none.
 */
#include "engine/assets/asset_store.hpp"

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/run_context.hpp"

namespace engine {

namespace {
// The run's asset root, as its setup names it ("." for the working folder).
struct AssetRoot {
    explicit AssetRoot(const RunSetup& setup) : path(setup.assetRoot.empty() ? "." : setup.assetRoot) {}
    std::filesystem::path path;
};
std::filesystem::path& RootPath() {
    return RunState<AssetRoot>().path;
}
}  // namespace

void AssetStore::SetRoot(std::filesystem::path root) {
    RootPath() = root.empty() ? "." : std::move(root);
}

const std::filesystem::path& AssetStore::Root() {
    return RootPath();
}

std::string AssetStore::Normalize(std::string_view path) {
    std::vector<std::string_view> segments;
    size_t start = 0;
    // The bound is inclusive so that the end of the path closes the last segment; a trailing
    // separator just yields an empty segment, which is dropped. "/Config/./x/../y" keeps Config,
    // pushes and pops x, then adds y: "Config/y".
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment == "..") {
            if (segments.empty()) {
                throw AssetPathError("asset path \"" + std::string(path) + "\" leaves the asset root");
            }
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string out;
    for (std::string_view segment : segments) {
        if (!out.empty()) out += '/';
        out += segment;
    }
    return out;
}

std::filesystem::path AssetStore::Resolve(std::string_view path) {
    std::string normal = Normalize(path);
    // Joining an empty path would add a trailing separator, so the root is returned as it is.
    // Normalize leaves no leading separator, which matters because joining an absolute path would
    // discard the root.
    return normal.empty() ? Root() : Root() / normal;
}

bool AssetStore::Exists(std::string_view path) {
    try {
        std::error_code error;
        // The error_code overload makes a file system failure come back as false instead of an
        // exception.
        return std::filesystem::exists(Resolve(path), error);
    } catch (const AssetPathError& error) {
        Log::Error(error.what());
        return false;
    }
}

std::optional<std::string> AssetStore::ReadText(std::string_view path) {
    std::filesystem::path file;
    try {
        file = Resolve(path);
    } catch (const AssetPathError& error) {
        Log::Error(error.what());
        return std::nullopt;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        Log::Error("asset \"" + std::string(path) + "\" not found (looked for " + file.string() + ")");
        return std::nullopt;
    }
    // Binary mode keeps the bytes unchanged, without line ending translation.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (!in && !in.eof()) {
        Log::Error("asset \"" + std::string(path) + "\" could not be read (" + file.string() + ")");
        return std::nullopt;
    }
    return content.str();
}

std::string AssetStore::DataFilePath(std::string_view path) {
    constexpr std::string_view kExtension = ".json";
    std::string file(path);
    if (!file.ends_with(kExtension)) file += kExtension;
    return file;
}

}  // namespace engine
