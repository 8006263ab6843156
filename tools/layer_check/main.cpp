// volleytone-layers ROOT: fails (exit 1) when a file of the tree at ROOT includes a header the
// house's layering forbids, naming each file, line and arrow; exit 2 on bad usage.
#include <filesystem>
#include <iostream>

#include "tools/layer_check/layer_rules.hpp"

int main(int argc, char** argv) {
    if (argc != 2 || !std::filesystem::is_directory(argv[1])) {
        std::cerr << "usage: volleytone-layers ROOT (the repository's folder)\n";
        return 2;
    }
    auto findings = Varnexa::Tools::CheckTree(argv[1]);
    for (const auto& f : findings) std::cerr << f.file << ":" << f.line << ": " << f.message << "\n";
    if (!findings.empty()) {
        std::cerr << "volleytone-layers: " << findings.size() << " include(s) point the wrong way\n";
        return 1;
    }
    return 0;
}
