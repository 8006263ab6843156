#pragma once
// What the fuzz targets share: a scratch folder per process, whole-file writes, and a check that
// stops the run (so libFuzzer keeps the input) when a property of the code under test breaks.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_store.hpp"
#include "engine/core/log.hpp"

namespace fuzz {

// A folder of this process's own under the system temp folder, removed at exit.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vt-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::filesystem::path made = pattern;
        static struct Remover {
            std::filesystem::path path;
            ~Remover() {
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
            }
        } remover{made};
        // The code under test logs every bad input; only the fuzzer's own output should print.
        // (A level above Error prints nothing; lines still reach captures.)
        engine::Log::SetPrintLevel(
            static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
        return made;
    }();
    return folder;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh empty folder under the scratch folder.
inline std::filesystem::path FreshFolder(const char* name) {
    std::filesystem::path folder = Scratch() / name;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder;
}

// A fresh asset root under the scratch folder holding one file at `path`, made the asset store's
// root (the game reads its data assets and pictures from there).
inline std::filesystem::path AssetRootWith(const char* name, const std::filesystem::path& path,
                                           std::string_view bytes) {
    std::filesystem::path root = FreshFolder(name);
    WriteFile(root / path, bytes);
    engine::AssetStore::SetRoot(root);
    return root;
}

// Splits the input at the first `separator` (a corpus file holds several inputs this way).
inline std::pair<std::string_view, std::string_view> SplitAt(std::string_view data,
                                                             std::string_view separator) {
    size_t at = data.find(separator);
    if (at == std::string_view::npos) return {data, {}};
    return {data.substr(0, at), data.substr(at + separator.size())};
}

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition)                                           \
    do {                                                                \
        if (!(condition)) ::fuzz::Fail(#condition, __FILE__, __LINE__); \
    } while (0)
