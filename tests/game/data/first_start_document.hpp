#pragma once
// The document a newly created data tree stores, byte for byte, as other readers of the stored
// data know it: first_start_document.json beside this file, without the file's final line break.
// Empty when the file is missing.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Varnexa::testing {

inline const std::string& DefaultDocument() {
    static const std::string document = [] {
        std::ifstream in(std::filesystem::path(VT_SOURCE_DIR) / "tests/game/data/first_start_document.json",
                         std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }();
    return document;
}

}  // namespace Varnexa::testing
