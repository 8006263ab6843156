// Asset paths: any text is either refused (AssetPathError) or normalised to a path that stays
// under the asset root: no "..", "." or empty segment, no leading separator, and normalising
// again changes nothing.
#include <string>

#include "engine/assets/asset_store.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view path(reinterpret_cast<const char*>(data), size);
    static const std::filesystem::path root = [] {
        engine::AssetStore::SetRoot("/assets-root");
        return engine::AssetStore::Root();
    }();
    std::string normal;
    try {
        normal = engine::AssetStore::Normalize(path);
    } catch (const engine::AssetPathError&) {
        return 0;
    }
    FUZZ_CHECK(normal.empty() || (normal.front() != '/' && normal.back() != '/'));
    FUZZ_CHECK(normal.find('\\') == std::string::npos);
    FUZZ_CHECK(normal.find("//") == std::string::npos);
    std::string_view rest = normal;
    while (!rest.empty()) {
        std::string_view segment = rest.substr(0, rest.find('/'));
        FUZZ_CHECK(segment != ".." && segment != "." && !segment.empty());
        rest.remove_prefix(std::min(rest.size(), segment.size() + 1));
    }
    FUZZ_CHECK(engine::AssetStore::Normalize(normal) == normal);
    std::filesystem::path resolved = engine::AssetStore::Resolve(path);
    auto [end, unused] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    FUZZ_CHECK(end == root.end());  // the root is a prefix of the resolved path
    return 0;
}
